// How an app went, and what follows from it.
#include "MarrowickKit/Goings/Goings.h"

#include "MarrowickCore/Goings/CrashRestart.h"
#include "MarrowickCore/Goings/Going.h"
#include "Platform/MainLoop/MainThread.h"

#include <ctime>
#include <filesystem>

namespace ulv::marrowick {

namespace {

// Hours, minutes and seconds in the user's locale, without the date.
std::string timeWithSeconds(Date at) {
    const std::time_t seconds = static_cast<std::time_t>(at.unixSeconds());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%X", &local);
    return std::string(text, length);
}

}  // namespace

Goings::Goings(Source source, std::shared_ptr<HubClock> clock, CrashSearchFactory crashSearch,
               std::function<void(const LogMessage&)> say)
    : source_(std::move(source)), clock_(std::move(clock)), crashSearch_(std::move(crashSearch)), say_(std::move(say)) {}

std::optional<Goings::QuitSaid> Goings::quitNotice(const ManagedApp& app, std::optional<Date> since) {
    const auto found = quitSaid.find(app.bundleID);
    if (found == quitSaid.end())
        return std::nullopt;
    const QuitSaid said = found->second;
    quitSaid.erase(found);
    const Date earliest = since ? *since : clock_->now().adding(-quitNoticeWindow);
    if (said.at >= earliest)
        return said;
    return std::nullopt;
}

void Goings::went(const ManagedApp& app, std::int32_t pid, const std::string& bundle) {
    const bool askedByHub = quitAsked.erase(app.bundleID) > 0;
    const bool saysWhenItQuits = source_.status(app).understandsCommands();
    const auto notice = quitNotice(app, std::nullopt);
    if (askedByHub || notice || !saysWhenItQuits || leaving) {
        settle(app, askedByHub, notice, saysWhenItQuits);
    } else {
        // An app that says when it quits may post its notice a moment after its process is gone.
        const Date wentAt = clock_->now();
        clock_->after(quitNoticeGrace, [weak = self_.weak(), app, wentAt] {
            if (auto* self = weak.lock())
                self->settle(app, false, self->quitNotice(app, wentAt.adding(-quitNoticeWindow)), true);
        });
    }
    auto search = crashSearch_(app, bundle, pid, clock_->now(),
                               [weak = self_.weak(), pid](std::optional<CrashNotice> found) {
                                   if (auto* self = weak.lock())
                                       self->searchEnded(pid, found);
                               });
    crashWatches_[pid] = Watch{app, askedByHub, search};
    search->start();
}

void Goings::settle(const ManagedApp& app, bool askedByHub, const std::optional<QuitSaid>& notice,
                    bool saysWhenItQuits) {
    const bool pending = restarting_.erase(app.bundleID) > 0;
    const std::optional<bool> notTheUsers = notice ? std::optional<bool>(notice->notTheUsers) : std::nullopt;
    const Going going = decideGoing(askedByHub, notTheUsers, saysWhenItQuits, leaving);
    bool relaunch = false;
    switch (going) {
    case Going::asTheMacShutsDown:
        return;
    case Going::off:
        if (source_.isRunning(app))
            say_(LogMessage(app.name, " is running again: its quit does not turn it off"));
        else if (source_.turn([&](AppsOn& on) { on.quit(app.bundleID); }))
            say_(LogMessage(app.name, " quit: it is off"));
        return;
    case Going::quitForTheSuite:
        say_(LogMessage(app.name, " quit for the suite (quit-restoring), not by the user: it stays on"));
        relaunch = pending;
        break;
    case Going::ended:
        say_(LogMessage(app.name, " went without quitting as asked: taken as ended, not quit; it stays on"));
        endedUnasked_[app.bundleID] = clock_->now();
        if (!pending) {
            restartAfterGoing(app);
            return;
        }
        relaunch = true;
        break;
    }
    if (relaunch && !source_.isRunning(app) && !source_.suiteIsQuitting())
        source_.launch(app);
}

void Goings::searchEnded(std::int32_t pid, const std::optional<CrashNotice>& notice) {
    MainThread::assertOn();
    const auto found = crashWatches_.find(pid);
    if (found == crashWatches_.end())
        return;
    const Watch watch = found->second;
    crashWatches_.erase(found);
    if (notice)
        crashFound(watch.app, *notice, watch.askedByHub);
}

void Goings::crashFound(const ManagedApp& app, const CrashNotice& notice, bool askedByHub) {
    if (source_.isRunning(app))
        return;
    if (!askedByHub)
        source_.turn([&](AppsOn& on) { on.started(app.bundleID); });
    crashes[app.bundleID] = notice;
    const std::string report = std::filesystem::path(notice.report).filename().string();
    say_(LogMessage(app.name, " quit unexpectedly at ", timeWithSeconds(notice.at),
                    askedByHub ? std::string(", as it was quitting") : std::string(), "; Linux's report: ", report));
    source_.changed();
    if (!askedByHub && !leaving)
        restartAfterGoing(app);
}

void Goings::restartAfterGoing(const ManagedApp& app) {
    if (source_.suiteIsQuitting()) {
        say_(LogMessage(app.name, " not started again: the suite is being updated, set up or removed"));
        return;
    }
    if (source_.isRunning(app))
        return;
    const auto last = autoRestarts_.find(app.bundleID);
    const std::optional<Date> lastRestart = last == autoRestarts_.end() ? std::nullopt : std::optional(last->second);
    if (!CrashRestart::restarts(source_.suiteApp(app), lastRestart, clock_->now()))
        return;
    autoRestarts_[app.bundleID] = clock_->now();
    say_(LogMessage(app.name, " started again after it went without quitting, to bring back the windows it kept out of sight"));
    source_.launch(app);
}

void Goings::restart(const ManagedApp& app) {
    say_(LogMessage(app.name, " restarted from the permissions page"));
    const Date asked = clock_->now();
    restarting_[app.bundleID] = asked;
    source_.send(ControlProtocol::Command::quitRestoring, app);
    clock_->after(restartGivenUpAfter, [weak = self_.weak(), app, asked] {
        if (auto* self = weak.lock())
            self->restartGivenUp(app, asked);
    });
}

void Goings::restartGivenUp(const ManagedApp& app, Date asked) {
    const auto found = restarting_.find(app.bundleID);
    if (found == restarting_.end() || found->second != asked)
        return;
    restarting_.erase(found);
    say_(LogMessage(app.name, " has not quit ", static_cast<int>(restartGivenUpAfter),
                    " s after its restart was asked: not restarted"));
}

bool Goings::mayStartForSetup(const ManagedApp& app) {
    if (source_.suiteIsQuitting() || restarting_.contains(app.bundleID))
        return false;
    const auto ended = endedUnasked_.find(app.bundleID);
    return CrashRestart::startsForSetup(ended == endedUnasked_.end() ? std::nullopt : std::optional(ended->second),
                                        clock_->now());
}

void Goings::hubWillQuit() {
    auto watches = std::move(crashWatches_);
    crashWatches_.clear();
    for (auto& [pid, watch] : watches) {
        if (const auto notice = watch.search->finish())
            crashFound(watch.app, *notice, watch.askedByHub);
    }
}

}  // namespace ulv::marrowick
