// The X server's time stamps on the computer's uptime clock. The server stamps events with the
// milliseconds of its own clock in 32 bits, which wrap every 49.7 days and start wherever the server
// started; one question to the server tells how its clock stands against ours.
#pragma once

#include "Platform/Runtime/Uptime.h"
#include "Platform/X11/Deadline.h"

#include <cstdint>
#include <optional>

namespace ulv::X11 {

class ServerClock {
public:
    // The server's clock read `stamp` at some moment between `asked` and `heard`: taken as halfway.
    static ServerClock fromSample(std::uint32_t stamp, Uptime asked, Uptime heard);

    // Asks the server for its time a few times on a connection of its own and keeps the answer that
    // came back fastest; none without a display or when the server did not answer by the deadline.
    // Any thread; it blocks for a few round trips.
    static std::optional<ServerClock> calibrate(Deadline deadline);

    // The moment of a stamp on the uptime clock, for a stamp made within about 24 days before or
    // after `now` (the wrap of the stamps is undone around `now`).
    Uptime uptimeOf(std::uint32_t stamp, Uptime now) const;

    // How far the moment of the sample may lie from the truth: half its round trip, in seconds.
    double uncertainty() const { return uncertainty_; }

private:
    ServerClock(double zero, double uncertainty) : zero_(zero), uncertainty_(uncertainty) {}

    double zero_;  // the uptime at which the server's stamps were 0, within one wrap
    double uncertainty_;
};

}  // namespace ulv::X11
