// The main-thread watchdog's decisions: when to ping, and whether a slow answer was a hang.
#pragma once

#include "Platform/Runtime/Uptime.h"

#include <cstdint>
#include <optional>

namespace ulv {

// It holds no clock: every moment passed in is read from the uptime clock, and a slow answer is
// blamed on the watcher's own delay when one of its ticks came late.
class HangCheck {
public:
    // An answer this slow or slower is a hang.
    static constexpr double threshold = 2;
    // A ping unanswered this long is reported while still open.
    static constexpr double longWait = 10;
    // A tick later than planned by more than this marks the open ping as starved.
    static constexpr double starvedAfter = 1;

    // What a tick asks the watcher to do.
    struct Tick {
        enum class Kind { send, stillWaiting, nothing };
        Kind kind = Kind::nothing;
        std::int64_t id = 0;  // the ping to send
        Uptime sent;          // when the open ping was sent

        static Tick send(std::int64_t id) { return {Kind::send, id, {}}; }
        static Tick stillWaiting(Uptime sent) { return {Kind::stillWaiting, 0, sent}; }
        static Tick nothing() { return {}; }

        friend bool operator==(const Tick&, const Tick&) = default;
    };

    struct Hang {
        double seconds = 0;  // how long the main thread took
        Uptime since;        // when the ping was sent
        bool saidAlready = false;
        bool quitting = false;

        friend bool operator==(const Hang&, const Hang&) = default;
    };

    HangCheck() = default;

    // On every tick of the watcher; `late` is how many seconds later than planned it came.
    Tick tick(Uptime now, double late);
    // When the main thread ran the answer to ping `id`, at `ran`.
    std::optional<Hang> answered(std::int64_t id, Uptime ran);
    // Stops checking and forgets the open ping.
    void pause();
    void resume();
    // The last check as the program quits; nothing is sent or found after it.
    std::optional<Hang> quit(Uptime now);

    std::int64_t nextID() const { return nextID_; }
    bool paused() const { return paused_; }

private:
    struct Waiting {
        std::int64_t id = 0;
        Uptime sent;
        // A tick came late while the ping was open, so a slow answer may be the watcher's fault.
        bool starved = false;
        bool said = false;
    };

    std::optional<Waiting> waiting_;
    std::int64_t nextID_ = 0;
    bool paused_ = false;
};

}  // namespace ulv
