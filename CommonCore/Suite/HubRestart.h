// Whether one observed end of the hub calls for starting it again.
#pragma once

#include "Platform/Runtime/Uptime.h"

#include <optional>

namespace ulv::HubRestart {

// The least time, in seconds, between two restarts by one keeper.
inline constexpr double quiet = 60;
// How long the keeper waits after seeing the hub gone, so that a quitting notice posted just
// before the end has arrived.
inline constexpr double noticeGrace = 1;
// A quitting notice heard this many seconds before the end, or after it, marks the end as a quit.
inline constexpr double quittingWindow = 30;

// No restart while the computer shuts down, after a quit the hub announced, or within `quiet` of
// this keeper's last restart, so that a hub that keeps failing is left for the user.
bool restarts(std::optional<Uptime> saidQuitting, Uptime ended, bool leaving, std::optional<Uptime> lastRestart,
              Uptime now);

}  // namespace ulv::HubRestart
