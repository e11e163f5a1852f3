// How late a press reached the click watcher, and which of its two lines to write about it: the
// tests' measure of every press, and a warning about a slow path, at most once in ten seconds.
#pragma once

#include "Platform/Runtime/Uptime.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace ulv {

// Kept by one run of the click watcher, on its thread alone.
class Lateness {
public:
    // A press this late or later is blamed on a mismatch of clocks, not on waiting.
    static constexpr double clockMismatch = 30;
    // Below this a press is on time.
    static constexpr double slow = 0.1;
    // The warning is written at most once in this many seconds.
    static constexpr double quiet = 10;

    // What to write for one press: whole milliseconds, cut, not rounded.
    struct Lines {
        std::optional<std::int64_t> measured;  // "a click reached the watcher after <ms> ms"
        std::optional<std::int64_t> slow;      // "SLOW: a click waited <ms> ms before the click watcher could pass it on"

        friend bool operator==(const Lines&, const Lines&) = default;
    };

    // `happened` is when the press was made, on the uptime clock; none when the event carries no
    // time. `measuring`: the test hooks are on.
    Lines check(std::optional<Uptime> happened, Uptime now, bool measuring);

private:
    // The distant past: the first slow press is always told.
    Uptime lastSaidLate_{-std::numeric_limits<double>::infinity()};
};

}  // namespace ulv
