// Notices on the session bus, the apps' statuses from the shared suite domain, and one-shot timers on
// the main loop.
#include "MarrowickKit/Seams/SystemSeams.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

#include <chrono>

namespace ulv::marrowick {

DistributedMessenger::DistributedMessenger() = default;
DistributedMessenger::~DistributedMessenger() = default;

void DistributedMessenger::post(const std::string& name, const std::optional<std::string>& object,
                                const std::optional<Plist::Dictionary>& userInfo) {
    MainThread::assertOn();
    Notices::post(name, object, userInfo ? std::optional(Plist(*userInfo)) : std::nullopt);
}

void DistributedMessenger::observe(const std::string& name, std::function<void(const Plist::Dictionary&)> handler) {
    MainThread::assertOn();
    auto observer = std::make_unique<Notices::Observer>();
    observer->observe(name, std::nullopt,
                      [handler = std::move(handler)](const std::string&, const std::optional<std::string>&,
                                                     const std::optional<Plist>& userInfo) {
                          MainThread::assertOn();
                          const Plist::Dictionary* dictionary = userInfo ? userInfo->asDictionary() : nullptr;
                          handler(dictionary ? *dictionary : Plist::Dictionary{});
                      });
    observers_.push_back(std::move(observer));
}

namespace {

// The weighing of one app's posters, against its own identifier. Process-wide and never torn down:
// their watches on the bus end with the process, as one let go while the application itself is torn
// down would wait for the application's own lock for ever.
NoticePosters& postersOf(const std::string& poster) {
    static auto* const all = new std::map<std::string, std::unique_ptr<NoticePosters>>();
    auto& posters = (*all)[poster];
    if (!posters)
        posters = std::make_unique<NoticePosters>(NoticePosters::Seams::live([poster](const SuitePeer::Token& token) {
            return NoticePosters::problemOf(token, [poster](std::int32_t pid) -> std::optional<std::string> {
                const auto app = Processes::runningApp(pid);
                if (!app || app->terminated || app->bundleIdentifier != poster) return std::nullopt;
                return poster;
            });
        }));
    return *posters;
}

}  // namespace

void DistributedMessenger::observeFrom(const std::string& name, const std::string& poster,
                                       std::function<void(const Plist::Dictionary&)> handler) {
    MainThread::assertOn();
    auto observer = std::make_unique<Notices::Observer>();
    observer->observeWithSender(
        name, std::nullopt,
        [weigher = &postersOf(poster), alive = std::weak_ptr<bool>(alive_), handler = std::move(handler)](
            const std::string&, const std::optional<std::string>&, const std::optional<Plist>& userInfo,
            const std::string& sender) {
            MainThread::assertOn();
            const Plist::Dictionary* dictionary = userInfo ? userInfo->asDictionary() : nullptr;
            // A notice beyond the rate, or of another poster, is dropped without a word: a flood
            // would otherwise fill the log as it fills the queues.
            weigher->weigh(sender, [alive, handler, info = dictionary ? *dictionary : Plist::Dictionary{}](
                                       const NoticePosters::Problem& problem) {
                if (!problem && alive.lock()) handler(info);
            });
        });
    observers_.push_back(std::move(observer));
}

SavedStatus::SavedStatus(SuiteStateStore& store) : store_(store) {}

SavedStatus::SavedStatus() : own_(std::make_unique<SuiteStatePreferences>()), store_(*own_) {}

Plist::Dictionary SavedStatus::said(const std::string& bundleID) {
    SuiteStateFile suite(store_);
    auto status = suite.said(bundleID);
    if (status.empty()) return status;
    // The app takes its waiting requests only at its next start; until then its tour is still to do.
    auto tour = status.find(ControlProtocol::Key::tour);
    if (tour != status.end() && suite.waitingRequests(bundleID).contains(SuiteState::Request::tourReset))
        tour->second = Plist(std::string(ControlProtocol::Tour::toDo));
    return status;
}

void SavedStatus::leaveTourReset(const std::string& bundleID) {
    SuiteStateFile(store_).leave(SuiteState::Request::tourReset, bundleID);
}

MainClock::MainClock() = default;
MainClock::~MainClock() = default;

Date MainClock::now() {
    using namespace std::chrono;
    return Date::fromUnix(duration<double>(system_clock::now().time_since_epoch()).count());
}

void MainClock::after(double seconds, std::function<void()> action) {
    MainThread::assertOn();
    const auto number = made_++;
    timers_[number] = Timer::onMain(seconds, false, std::nullopt, [this, number, action = std::move(action)](Timer&) {
        MainThread::assertOn();
        auto run = std::move(action);
        // The timer goes first (which its handler may do), so that the action may make new ones.
        timers_.erase(number);
        run();
    });
}

}  // namespace ulv::marrowick
