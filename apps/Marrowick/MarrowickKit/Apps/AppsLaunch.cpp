// The managed apps' launching, waiting commands, quitting, restarts and starts for setup.
#include "MarrowickKit/Apps/Apps.h"

#include "MarrowickCore/Setup/SuiteSetup.h"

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
    changeOn([&](AppsOn& on) { on.quit(app.bundleID); });
    const auto processes = running(app);
    if (processes.empty())
        return;
    const Date asked = services_.clock->now();
    goings().quitAsked[app.bundleID] = asked;
    for (const auto& process : processes)
        services_.workspace->terminate(process.pid);
    changed();
    // Both looks act only while this very quit is the one asked and the app still runs.
    const auto stillAsked = [app, asked](Apps& self) {
        const auto found = self.goings().quitAsked.find(app.bundleID);
        return found != self.goings().quitAsked.end() && found->second == asked && !self.running(app).empty();
    };
    services_.clock->after(quitTimeout, [weak = self_.weak(), app, stillAsked] {
        auto* self = weak.lock();
        if (!self || !stillAsked(*self))
            return;
        self->services_.say(LogMessage(app.name, " has not quit ", static_cast<int>(quitTimeout),
                                       " s after it was asked to; still waiting for it"));
        self->changed();
    });
    services_.clock->after(quitGivenUp, [weak = self_.weak(), app, stillAsked] {
        auto* self = weak.lock();
        if (!self || !stillAsked(*self))
            return;
        self->services_.say(LogMessage(app.name, " has not quit ", static_cast<int>(quitGivenUp),
                                       " s after it was asked to: no longer waited for; it is running, and on"));
        self->goings().quitAsked.erase(app.bundleID);
        self->changeOn([&](AppsOn& on) { on.started(app.bundleID); });
        self->changed();
    });
}

void Apps::hubWillQuit() { goings().hubWillQuit(); }

std::vector<SuiteSetup::Need> Apps::lackingPermissions() {
    std::map<Suite::App, std::string> permissions;
    for (const auto& app : catalogue_) {
        const auto said = status(app);
        const auto suite = suiteApp(app);
        if (said.isRunning && suite && said.permissions)
            permissions[*suite] = *said.permissions;
    }
    return SuiteSetup::lacking(permissions);
}

std::vector<SuiteSetup::Need> Apps::offeredPermissions() {
    std::map<Suite::App, std::string> screenRecording;
    for (const auto& app : catalogue_) {
        const auto said = status(app);
        const auto suite = suiteApp(app);
        if (said.isRunning && suite && said.screenRecording)
            screenRecording[*suite] = *said.screenRecording;
    }
    return SuiteSetup::offered(screenRecording);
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
