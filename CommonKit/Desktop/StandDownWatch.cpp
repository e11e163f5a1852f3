// Following the recorders of the channel: stand down at the first "start" of another suite app, take
// up again at its "stop", at its end, or when the backstop gives up on it.
#include "CommonKit/Desktop/StandDownWatch.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "Platform/MainLoop/MainThread.h"

#include <limits>

namespace ulv {

namespace Recording = ControlProtocol::Recording;

StandDownWatch::StandDownWatch(Seams seams, double backstop)
    : seams_(std::move(seams)), backstop_(backstop) {
    MainThread::assertOn();
    hearing_ = seams_.hear([weak = self_.weak()](const Plist& userInfo) {
        if (auto* self = weak.lock()) self->heard(userInfo);
    });
    seams_.post(Recording::ask);
}

StandDownWatch::~StandDownWatch() {
    self_.drop();
    processWatch_.cancel();
    backstopTimer_.cancel();
    hearing_.cancel();
}

void StandDownWatch::addHandler(std::function<void(bool)> handler) { handlers_.push_back(std::move(handler)); }

void StandDownWatch::tell(bool standDown) {
    // A copy: a handler may add another.
    auto handlers = handlers_;
    for (auto& handler : handlers) handler(standDown);
}

void StandDownWatch::heard(const Plist& userInfo) {
    MainThread::assertOn();
    const Plist* stateEntry = userInfo.find(Recording::state);
    const Plist* pidEntry = userInfo.find(Recording::pid);
    if (!stateEntry || !pidEntry || !stateEntry->asText() || !pidEntry->asInteger()) return;
    auto value = pidEntry->asInteger()->asSigned();
    // A number no process can have names nobody.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
        return;
    const auto pid = static_cast<std::int32_t>(*value);
    if (pid == seams_.ownPID) return;
    const std::string& word = *stateEntry->asText();
    if (word == Recording::start) {
        if (seams_.isSuiteApp(pid) && !givenUpOn_.count(pid)) standDown(pid);
    } else if (word == Recording::stop) {
        givenUpOn_.erase(pid);
        if (state_.stopped(pid)) {
            watch(std::nullopt);
            tell(false);
        }
    } else if (word == Recording::ask) {
        if (seams_.isRecordingHere()) seams_.post(Recording::start);
    }
}

void StandDownWatch::ownRecording(bool recording) {
    MainThread::assertOn();
    if (recording) {
        standDown(seams_.ownPID);
    } else if (state_.stopped(seams_.ownPID)) {
        watch(std::nullopt);
        tell(false);
    }
}

void StandDownWatch::standDown(std::int32_t pid) {
    if (state_.started(pid)) {
        watch(pid);
        tell(true);
        return;
    }
    if (watched_ != pid) watch(pid);
}

void StandDownWatch::watch(std::optional<std::int32_t> pid) {
    processWatch_.cancel();
    backstopTimer_.cancel();
    watched_ = pid;
    if (!pid || *pid == seams_.ownPID) return;

    const std::int32_t recorder = *pid;
    auto weak = self_.weak();
    processWatch_ = seams_.whenEnds(recorder, [weak, recorder] {
        auto* self = weak.lock();
        if (!self) return;
        StandDownWatch& watch = *self;
        if (watch.state_.stopped(recorder)) {
            watch.watch(std::nullopt);
            watch.tell(false);
        }
    });
    backstopTimer_ = seams_.after(backstop_, [weak, recorder] {
        auto* self = weak.lock();
        if (!self) return;
        StandDownWatch& watch = *self;
        if (watch.state_.gaveUp()) {
            watch.givenUpOn_.insert(recorder);
            watch.watch(std::nullopt);
            watch.tell(false);
        }
    });
}

}  // namespace ulv
