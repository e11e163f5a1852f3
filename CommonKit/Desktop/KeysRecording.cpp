// The recording state of this process and the notice that tells the suite about it.
#include "CommonKit/Desktop/KeysRecording.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Desktop/StandDownWatch.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/Notices.h"

#include <optional>
#include <string>
#include <unistd.h>

namespace ulv::KeysRecording {

namespace {

struct Recording {
    Outside outside;
    std::shared_ptr<void> token;
};

bool recording = false;
std::optional<Recording> kept;
std::vector<std::function<void()>> changedObservers;

void postChanged() {
    auto observers = changedObservers;
    for (auto& observer : observers) observer();
}

}  // namespace

bool isRecording() { return recording; }

void begin(Outside outside) {
    MainThread::assertOn();
    if (recording) return;
    recording = true;
    std::shared_ptr<void> token = outside.standMacOSDown ? outside.standMacOSDown() : nullptr;
    kept = Recording{std::move(outside), std::move(token)};
    // A copy: the effects below may end the recording and drop what is kept.
    Outside effects = kept->outside;
    if (effects.tellSuite) effects.tellSuite(ControlProtocol::Recording::start);
    postChanged();
    if (effects.tellOwnApp) effects.tellOwnApp(true);
}

void end() {
    MainThread::assertOn();
    if (!recording || !kept) return;
    Recording ending = std::move(*kept);
    kept.reset();
    recording = false;
    if (ending.token && ending.outside.restoreMacOS) ending.outside.restoreMacOS(ending.token);
    if (ending.outside.tellSuite) ending.outside.tellSuite(ControlProtocol::Recording::stop);
    postChanged();
    if (ending.outside.tellOwnApp) ending.outside.tellOwnApp(false);
}

void standDown(std::function<void(bool)> handler) { StandDownWatch::shared().addHandler(std::move(handler)); }

void announce(std::string_view state) {
    Plist::Dictionary info{{std::string(ControlProtocol::Recording::state), Plist(state)},
                           {std::string(ControlProtocol::Recording::pid), Plist(static_cast<int>(::getpid()))}};
    Notices::post(std::string(ControlProtocol::keysRecordingChannel), std::nullopt, Plist(std::move(info)));
}

void observeChanged(std::function<void()> observer) {
    MainThread::assertOn();
    changedObservers.push_back(std::move(observer));
}

}  // namespace ulv::KeysRecording
