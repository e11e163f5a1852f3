// Each request to an app carries a token; the 5 s check of an older request finds a newer token and
// leaves the newer request alone.
#include "MarrowickKit/Tours/TourQueue.h"

#include "MarrowickCore/Catalogue/Catalogue.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::marrowick {

using Command = ControlProtocol::Command;

HubTourQueue::HubTourQueue(Source source, HubClock& clock, Say say)
    : source_(std::move(source)), clock_(clock), say_(std::move(say)) {
    hub = {[] { return false; }, [] { return false; }, [] {}, [] {}, [] {}, [] {}, [](const std::string&) {}};
}

bool HubTourQueue::nothingShows() const {
    return !tourShowing && !(hub.tourIsShowing && hub.tourIsShowing()) && !(hub.finaleIsShowing && hub.finaleIsShowing());
}

const ManagedApp* HubTourQueue::app(const std::string& bundleID) const {
    for (const auto& entry : source_.catalogue)
        if (entry.bundleID == bundleID)
            return &entry;
    return nullptr;
}

std::optional<std::string> HubTourQueue::gorrishID() const {
    if (const ManagedApp* entry = Catalogue::find(source_.catalogue, Suite::App::gorrish)) return entry->bundleID;
    return std::nullopt;
}

void HubTourQueue::removeWaiting(const std::string& bundleID) {
    std::erase(toursWaiting, bundleID);
}

void HubTourQueue::playNext() {
    MainThread::assertOn();
    if (!nothingShows())
        return;
    if (finaleWaiting) {
        finaleWaiting = false;
        return hub.playFinale();
    }
    if (hubTourWaiting_) {
        hubTourWaiting_ = false;
        return hub.playTour();
    }
    // A copy: forgetting changes the list.
    const auto waiting = toursWaiting;
    for (const auto& bundleID : waiting) {
        const auto* entry = app(bundleID);
        if (!entry)
            continue;
        const auto status = source_.status(*entry);
        if (!status.isRunning || !status.understandsCommands())
            continue;
        if (toursAsked_.contains(bundleID) || status.tour == ControlProtocol::Tour::toDo) {
            removeWaiting(bundleID);
            const bool again = toursAsked_.erase(bundleID) > 0;
            return ask(*entry, again);
        }
        forget(bundleID);
    }
}

void HubTourQueue::ask(const ManagedApp& entry, bool again) {
    tourShowing = entry.bundleID;
    const std::int64_t token = ++tourAsking_;
    say_(LogMessage("tour: ", entry.name, "'s tour asked for"));
    const auto weak = self_.weak();
    source_.send(Command::tour, entry, [weak, entry, again](LinkResult result) {
        auto* self = weak.lock();
        if (!self)
            return;
        const auto* failure = std::get_if<LinkFailure>(&result);
        if (!failure || *failure != LinkFailure::notReachable || self->tourShowing != entry.bundleID)
            return;
        self->tourShowing.reset();
        self->toursWaiting.insert(self->toursWaiting.begin(), entry.bundleID);
        if (again)
            self->toursAsked_.insert(entry.bundleID);
        self->lookAgain(entry);
    });
    clock_.after(beginWithin, [weak, entry, token] {
        auto* self = weak.lock();
        if (!self || self->tourAsking_ != token || self->tourShowing != entry.bundleID)
            return;
        if (self->source_.status(entry).tour == ControlProtocol::Tour::showing)
            return;
        self->tourLooks_.erase(entry.bundleID);
        self->say_(LogMessage("tour: ", entry.name, "'s tour did not begin"));
        self->tourShowing.reset();
        if (entry.bundleID == self->gorrishID())
            self->finaleNow();
        self->playNext();
    });
}

void HubTourQueue::lookAgain(const ManagedApp& entry) {
    const int looks = tourLooks_[entry.bundleID] + 1;
    if (looks > looksAgain)
        return forget(entry.bundleID);
    tourLooks_[entry.bundleID] = looks;
    clock_.after(lookAgainAfter, [weak = self_.weak()] {
        if (auto* self = weak.lock())
            self->playNext();
    });
}

void HubTourQueue::forget(const std::string& bundleID) {
    removeWaiting(bundleID);
    toursAsked_.erase(bundleID);
    tourLooks_.erase(bundleID);
    if (bundleID == gorrishID())
        finaleNow();
}

void HubTourQueue::playHubTour() {
    MainThread::assertOn();
    if (hub.tourIsShowing && hub.tourIsShowing())
        return;
    if (nothingShows())
        hub.playTour();
    else
        hubTourWaiting_ = true;
}

void HubTourQueue::hubTourEnded(TourOutcome outcome) {
    MainThread::assertOn();
    leadsToFinale_ = outcome == TourOutcome::done;
    if (outcome == TourOutcome::done) {
        const auto gorrish = gorrishID();
        if (gorrish && source_.status(*app(*gorrish)).isInstalled) {
            if (tourShowing != gorrish) {
                toursAsked_.insert(*gorrish);
                if (std::find(toursWaiting.begin(), toursWaiting.end(), *gorrish) == toursWaiting.end())
                    toursWaiting.insert(toursWaiting.begin(), *gorrish);
            }
            return playNext();
        }
        finaleNow();
    }
    playNext();
}

void HubTourQueue::finaleNow() {
    if (!leadsToFinale_)
        return;
    leadsToFinale_ = false;
    hub.resetFinale();
    if (nothingShows())
        hub.playFinale();
    else
        finaleWaiting = true;
}

void HubTourQueue::appTourEnded(const ManagedApp& entry, const Plist::Dictionary& userInfo) {
    MainThread::assertOn();
    const auto outcome = userInfo.find(std::string(ControlProtocol::Tour::outcome));
    const std::string word = outcome != userInfo.end() && outcome->second.asText() ? *outcome->second.asText() : "?";
    say_(LogMessage("tour: ", entry.name, "'s ended (", word, ")"));
    tourLooks_.erase(entry.bundleID);
    if (tourShowing == entry.bundleID)
        tourShowing.reset();
    if (entry.bundleID == gorrishID())
        finaleNow();
    playNext();
}

void HubTourQueue::take(const ManagedApp& entry) {
    MainThread::assertOn();
    const auto status = source_.status(entry);
    if (!status.isInstalled) {
        say_(LogMessage("tour: ", entry.name, " is not installed; its tour is not asked for"));
        return;
    }
    removeWaiting(entry.bundleID);
    toursWaiting.insert(toursWaiting.begin(), entry.bundleID);
    toursAsked_.insert(entry.bundleID);
    if (!status.isRunning)
        source_.switchOn(entry);
    playNext();
}

bool HubTourQueue::appsWent(const std::set<std::string>& bundleIDs) {
    MainThread::assertOn();
    if (!tourShowing || !bundleIDs.contains(*tourShowing))
        return false;
    const bool wasGorrish = tourShowing == gorrishID();
    tourShowing.reset();
    if (wasGorrish)
        leadsToFinale_ = false;
    return true;
}

void HubTourQueue::resetAll() {
    MainThread::assertOn();
    forgetAppsTours();
    hub.resetTour();
    hub.resetFinale();
    say_(LogMessage("tour: every tour reset; ", std::string(Suite::hubName), "'s plays"));
    playHubTour();
}

void HubTourQueue::forgetAppsTours() {
    MainThread::assertOn();
    toursWaiting.clear();
    toursAsked_.clear();
    for (const auto& entry : source_.catalogue) {
        if (source_.status(entry).isRunning)
            source_.send(Command::tourReset, entry, nullptr);
        else
            source_.leaveTourReset(entry);
    }
}

}  // namespace ulv::marrowick
