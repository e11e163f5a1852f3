// The main-thread watchdog's decisions: when to ping, and whether a slow answer was a hang.
#include "CommonCore/Crash/HangCheck.h"

namespace ulv {

HangCheck::Tick HangCheck::tick(Uptime now, double late) {
    if (paused_) return Tick::nothing();
    if (!waiting_) {
        if (late > starvedAfter) return Tick::nothing();
        ++nextID_;
        waiting_ = Waiting{nextID_, now, false, false};
        return Tick::send(nextID_);
    }
    Waiting& open = *waiting_;
    open.starved = open.starved || late > starvedAfter;
    if (open.starved || open.said) return Tick::nothing();
    if (now.since(open.sent) >= longWait) {
        open.said = true;
        return Tick::stillWaiting(open.sent);
    }
    return Tick::nothing();
}

std::optional<HangCheck::Hang> HangCheck::answered(std::int64_t id, Uptime ran) {
    if (!waiting_ || waiting_->id != id) return std::nullopt;
    Waiting closed = *waiting_;
    waiting_.reset();
    if (closed.starved || ran.since(closed.sent) < threshold) return std::nullopt;
    return Hang{ran.since(closed.sent), closed.sent, closed.said, false};
}

void HangCheck::pause() {
    paused_ = true;
    waiting_.reset();
}

void HangCheck::resume() { paused_ = false; }

std::optional<HangCheck::Hang> HangCheck::quit(Uptime now) {
    std::optional<Hang> found;
    if (waiting_ && !waiting_->starved && now.since(waiting_->sent) >= threshold)
        found = Hang{now.since(waiting_->sent), waiting_->sent, waiting_->said, true};
    waiting_.reset();
    paused_ = true;
    return found;
}

}  // namespace ulv
