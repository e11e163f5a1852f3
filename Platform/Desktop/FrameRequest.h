// The decoration the window manager gives an ordinary window, asked before any such window exists.
#pragma once

#include "Platform/Desktop/WindowFacts.h"
#include "Platform/X11/Deadline.h"

#include <optional>

namespace ulv::FrameRequest {

// What the window manager says it would put around a new ordinary window, through
// _NET_REQUEST_FRAME_EXTENTS on a window of this process's own that is never shown; none when no
// window manager answers before the deadline. Any thread: it asks on a connection of its own.
std::optional<FrameExtents> forNewWindow(X11::Deadline deadline);

}  // namespace ulv::FrameRequest
