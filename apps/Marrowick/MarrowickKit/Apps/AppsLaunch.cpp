// The managed apps' launching, waiting commands, quitting, restarts and starts for setup.
#include "MarrowickKit/Apps/Apps.h"

#include "CommonKit/Life/CrashReports.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "Platform/MainLoop/MainThread.h"

#include <filesystem>

namespace ulv::marrowick {

void Apps::open(const ManagedApp& app) {
    const auto bundle = location(app);
    if (!bundle)
        return;
    services_.workspace->openApplication(*bundle, {}, [weak = self_.weak(), app](std::optional<std::string> error) {
        if (!error)
            return;
        if (auto* self = weak.lock())
            self->launchFailed(app, *error);
    });
}

void Apps::launchFailed(const ManagedApp& app, const std::string& error) {
    services_.say(LogMessage("could not launch ", app.name, ": ", error));
    const auto waited = waiting_.find(app.bundleID);
    if (waited == waiting_.end())
        return;
    services_.say(LogMessage(app.name, " did not start: ", std::string(ControlProtocol::rawValue(waited->second)),
                             ", which waited for it, is dropped"));
    waiting_.erase(waited);
}

void Apps::launch(const ManagedApp& app, std::optional<ControlProtocol::Command> then) {
    if (!location(app))
        return;
    if (then) {
        waiting_.insert_or_assign(app.bundleID, *then);
        waitUntilListening(app, *then);
    }
    open(app);
}

void Apps::waitUntilListening(const ManagedApp& app, ControlProtocol::Command command) {
    const std::uint64_t token = ++waitings_;
    waitingAsking_[app.bundleID] = token;
    services_.clock->after(listeningPatience, [weak = self_.weak(), app, command, token] {
        auto* self = weak.lock();
        if (!self)
            return;
        const auto asking = self->waitingAsking_.find(app.bundleID);
        const auto waited = self->waiting_.find(app.bundleID);
        if (asking == self->waitingAsking_.end() || asking->second != token || waited == self->waiting_.end() ||
            waited->second != command || self->running(app).empty())
            return;
        self->waiting_.erase(waited);
        self->services_.say(LogMessage(app.name, " did not say it was listening: ",
                                       std::string(ControlProtocol::rawValue(command)), " sent anyway"));
        self->send(command, app);
    });
}

void Apps::quit(const ManagedApp& app) {
    const bool turnedOff = changeOn([&](AppsOn& on) { on.quit(app.bundleID); });
    const auto processes = running(app);
    if (processes.empty()) {
        if (turnedOff)
            services_.say(LogMessage(app.name, " turned off"));
        return;
    }
    services_.say(LogMessage(app.name, " turned off: asked to quit"));
    const Date asked = services_.clock->now();
    goings().quitAsked[app.bundleID] = asked;
    for (const auto& process : processes)
        services_.workspace->terminate(process.pid);
    changed();
    // Each look acts only while this very quit is the one asked and the app still runs.
    const auto lookAfter = [&](double seconds, std::function<void(Apps&)> act) {
        services_.clock->after(seconds, [weak = self_.weak(), app, asked, act = std::move(act)] {
            auto* self = weak.lock();
            if (!self)
                return;
            const auto found = self->goings().quitAsked.find(app.bundleID);
            if (found != self->goings().quitAsked.end() && found->second == asked && !self->running(app).empty())
                act(*self);
        });
    };
    lookAfter(quitTimeout, [app](Apps& self) {
        self.services_.say(LogMessage(app.name, " has not quit ", static_cast<int>(quitTimeout),
                                      " s after it was asked to; still waiting for it"));
        self.changed();
    });
    lookAfter(quitGivenUp, [app](Apps& self) {
        self.services_.say(LogMessage(app.name, " has not quit ", static_cast<int>(quitGivenUp),
                                      " s after it was asked to: no longer waited for; it is running, and on"));
        self.goings().quitAsked.erase(app.bundleID);
        self.changeOn([&](AppsOn& on) { on.started(app.bundleID); });
        self.changed();
    });
}

void Apps::hubWillQuit() { goings().hubWillQuit(); }

std::map<Suite::App, std::string> Apps::reportedByRunning(
    const std::function<std::optional<std::string>(const AppStatus&)>& value) {
    MainThread::assertOn();
    std::map<Suite::App, std::string> reported;
    for (const auto& app : catalogue_) {
        const auto said = status(app);
        const auto suite = suiteApp(app);
        // A later catalogue app of the same suite app replaces an earlier one.
        if (const auto text = value(said); said.isRunning && suite && text)
            reported[*suite] = *text;
    }
    return reported;
}

std::vector<SuiteSetup::Need> Apps::lackingPermissions() {
    return SuiteSetup::lacking(reportedByRunning([](const AppStatus& said) { return said.permissions; }));
}

std::vector<SuiteSetup::Need> Apps::offeredPermissions() {
    return SuiteSetup::offered(reportedByRunning([](const AppStatus& said) { return said.screenRecording; }));
}

void Apps::restart(const ManagedApp& app) {
    if (!running(app).empty()) {
        goings().restart(app);
        return;
    }
    open(app);
}

void Apps::startForSetup(const ManagedApp& app) {
    if (!running(app).empty() || !location(app) || !goings().mayStartForSetup(app))
        return;
    goings().quitAsked.erase(app.bundleID);
    launch(app, ControlProtocol::Command::report);
}

}  // namespace ulv::marrowick

namespace ulv::marrowick {

void Apps::showCrashReport(const ManagedApp& app) {
    if (!goings_)
        return;
    const auto crash = goings_->crashes.find(app.bundleID);
    if (crash == goings_->crashes.end())
        return;
    std::error_code error;
    if (std::filesystem::exists(crash->second.report, error))
        services_.workspace->reveal(crash->second.report);
    else
        services_.workspace->openFolder(CrashReports::folder());
}

KeysList::List Apps::keysList() {
    MainThread::assertOn();
    return readingOnce([&] {
        std::vector<KeysList::Listed> listed;
        for (const auto& app : catalogue_)
            listed.push_back({app, status(app)});
        return KeysList::make(listed);
    });
}

void Apps::setKeys(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, KeysRequests::Done done) {
    const auto* app = catalogueApp(row.app);
    if (!app)
        return done("App not found.");
    if (!status(*app).isRunning)
        return done(app->name + " is not running.");
    keysRequests_->request(keys, row, *app,
                           [weak = self_.weak(), app = *app](const Plist::Dictionary& values, CommandSender::Reply reply) {
                               if (auto* self = weak.lock())
                                   self->send(ControlProtocol::Command::setKeys, app, values, std::move(reply));
                           },
                           std::move(done));
}

std::optional<std::string> Apps::keysWarning(const SuiteKeys::Entry& setting,
                                             const std::vector<SuiteKeys::SystemShortcut>& system) {
    std::vector<SuiteKeys::Entry> entries;
    std::set<std::string> counting;
    for (const auto& app : catalogue_) {
        const auto said = status(app);
        if (said.keys)
            entries.insert(entries.end(), said.keys->begin(), said.keys->end());
        if (said.isRunning)
            counting.insert(app.bundleID);
    }
    return SuiteKeys::warning(setting, entries, system, counting);
}

std::map<Suite::App, std::string> Apps::installedLocations() {
    std::map<Suite::App, std::string> found;
    for (const auto& app : catalogue_) {
        const auto suite = suiteApp(app);
        if (!suite)
            continue;
        if (const auto bundle = location(app))
            found[*suite] = *bundle;
    }
    return found;
}

bool Apps::canInstall(const ManagedApp& app) {
    const auto suite = suiteApp(app);
    return suite && neighbours_.folders.carried(*suite);
}

void Apps::install(const ManagedApp& app, std::function<void(std::optional<std::string>)> done) {
    if (!installsHere())
        return done("Move " + std::string(Suite::hubName) + " to Applications to install " + app.name + ".");
    const auto suite = suiteApp(app);
    if (!suite || !neighbours_.folders.carried(*suite))
        return done("This copy of " + std::string(Suite::hubName) + " doesn't include " + app.name + ".");
    // The install under way will report.
    if (!installing_.insert(app.bundleID).second)
        return;
    changed();
    const auto quits = neighbours_.folders.quits({*suite}, *suite);
    neighbours_.folders.install({*suite}, quits,
                                [weak = self_.weak(), app, done = std::move(done)](std::vector<std::string> problems) {
                                    if (auto* self = weak.lock()) {
                                        self->installing_.erase(app.bundleID);
                                        self->changed();
                                    }
                                    if (problems.empty())
                                        return done(std::nullopt);
                                    std::string joined;
                                    for (const auto& problem : problems)
                                        joined += (joined.empty() ? "" : "\n") + problem;
                                    done(joined);
                                });
}

void Apps::watchForSetup(const std::vector<ManagedApp>& apps, std::function<bool()> isSeen,
                         std::function<void()> looked) {
    for (const auto& app : apps)
        startForSetup(app);
    looked();
    keptCurrent().windows.insert_or_assign(
        &setupWatch_, KeptCurrent::Window{isSeen ? std::move(isSeen) : [] { return true; },
                                          [weak = self_.weak(), apps, looked] {
                                              if (auto* self = weak.lock())
                                                  for (const auto& app : apps)
                                                      self->startForSetup(app);
                                              looked();
                                          }});
    askForReports();
    keptCurrent().scheduleLook();
}

}  // namespace ulv::marrowick
