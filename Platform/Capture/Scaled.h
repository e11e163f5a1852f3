// A whole window's picture made small on the X server, so that only the small picture's pixels
// cross to the program: what a card of the wheel shows.
#pragma once

#include "Platform/Capture/Capture.h"

namespace ulv::Capture {

// The top-level window (a child of the root) scaled to `width` by `height` pixels with a bilinear
// filter: from its own pixmap when it is redirected, else from what the screen shows of it. A
// problem text, one clause, when there is no picture. Any thread.
std::variant<Image, std::string> scaledWindow(std::uint32_t window, int width, int height, X11::Deadline deadline);

}  // namespace ulv::Capture
