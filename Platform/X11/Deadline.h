// Deadlines on a monotonic clock, so that no question to the X server waits longer than its time-out.
#pragma once

#include <chrono>

namespace ulv::X11 {

using Clock = std::chrono::steady_clock;

struct Deadline {
    Clock::time_point at;
    // Now plus the time-out; a time-out of zero or less has passed already, one past a day is a day.
    static Deadline after(double seconds);
    bool passed() const { return Clock::now() >= at; }
};

// The process-wide messaging time-out in seconds, which a question without its own uses.
double defaultTimeout();
void setDefaultTimeout(double seconds);

}  // namespace ulv::X11
