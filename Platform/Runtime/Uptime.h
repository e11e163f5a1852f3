// A moment on the clock that counts from the computer's start and never goes back or jumps with the
// wall clock: what durations, deadlines and paces run on. Moments people see are `Date`s.
#pragma once

#include <compare>

namespace ulv {

struct Uptime {
    double seconds = 0;

    static Uptime now();

    constexpr Uptime adding(double interval) const { return Uptime{seconds + interval}; }
    constexpr double since(Uptime earlier) const { return seconds - earlier.seconds; }

    friend constexpr auto operator<=>(const Uptime&, const Uptime&) = default;
};

}  // namespace ulv
