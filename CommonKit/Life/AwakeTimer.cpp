// The away-aware timer's steps on each reason that begins or ends, and its return check.
#include "CommonKit/Life/AwakeTimer.h"

#include "Platform/MainLoop/MainThread.h"

namespace ulv {

AwakeTimer::Seams AwakeTimer::Seams::live() {
    Seams seams;
    seams.presence = Presence::Seams::live();
    seams.awayNow = [] { return Presence::awayNow(); };
    return seams;
}

AwakeTimer::AwakeTimer(double every, std::function<void()> action) : AwakeTimer(every, std::move(action), Seams::live()) {}

AwakeTimer::AwakeTimer(double every, std::function<void()> action, Seams seams)
    : interval_(every),
      action_(std::move(action)),
      awayNow_(std::move(seams.awayNow)),
      backstopEvery_(seams.backstopEvery),
      lockCheckAfter_(seams.lockCheckAfter) {
    MainThread::assertOn();
    startTimer();
    // The timers and the presence belong to this object and die with it, so their call-backs
    // never reach a released timer.
    presence_ = std::make_unique<Presence>(
        [this](const std::string& reason, bool didBegin) {
            if (didBegin)
                began(reason);
            else
                returnCheck(reason);
        },
        std::move(seams.presence));
}

AwakeTimer::~AwakeTimer() { stop(); }

void AwakeTimer::stop() {
    MainThread::assertOn();
    stopped_ = true;
    timer_.reset();
    backstop_.reset();
    lockCheck_.reset();
    if (presence_) presence_->stop();
    presence_.reset();
}

void AwakeTimer::startTimer() {
    timer_ = Timer::onMain(interval_, true, std::nullopt, [this](Timer&) {
        if (action_) action_();
    });
}

void AwakeTimer::began(const std::string& reason) {
    if (stopped_) return;
    asleep_.insert(reason);
    timer_.reset();
    if (!backstop_)
        backstop_ = Timer::onMain(backstopEvery_, true, std::nullopt, [this](Timer&) { returnCheck(std::nullopt); });
    if (reason == "lock")
        // A lock asked for may never take hold; look again shortly.
        lockCheck_ = Timer::onMain(lockCheckAfter_, false, std::nullopt, [this](Timer&) { returnCheck(std::nullopt); });
}

void AwakeTimer::returnCheck(const std::optional<std::string>& ended) {
    if (stopped_ || asleep_.empty()) return;
    if (ended) asleep_.erase(*ended);
    std::set<std::string> holding = awayNow_ ? awayNow_() : std::set<std::string>{};
    std::erase_if(asleep_, [&](const std::string& reason) { return !holding.contains(reason); });
    if (!asleep_.empty() || timer_) return;
    backstop_.reset();
    if (action_) action_();
    if (stopped_) return;
    startTimer();
}

}  // namespace ulv
