// Which process made a window, as the X server knows it: unlike _NET_WM_PID, which a client writes
// about itself, the server's own record of the client cannot be told a lie.
#pragma once

#include <cstdint>
#include <optional>

namespace ulv::WindowMaker {

// The local process whose connection created the window; none without a display, without the
// resource extension, for a window that is gone, or for a client from another machine.
std::optional<std::int32_t> pidOf(std::uint32_t window);

}  // namespace ulv::WindowMaker
