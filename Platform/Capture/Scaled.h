// A whole window's picture made small on the X server, so that only the small picture's pixels
// cross to the program: what a card of the wheel shows.
#pragma once

#include "Platform/Capture/Capture.h"

namespace ulv::Capture {

// The top-level window (a child of the root) scaled to `width` by `height` pixels with a bilinear
// filter: from its own pixmap when it is redirected, else from what the screen shows of it. A
// problem text, one clause, when there is no picture. Any thread.
std::variant<Image, std::string> scaledWindow(std::uint32_t window, int width, int height, X11::Deadline deadline);

// The part `region` of the screen (root coordinates) as the given top-level windows alone show it,
// scaled to `width` by `height` pixels with a bilinear filter: each window drawn from its own pixmap
// when it is redirected (else from what the screen shows of it), in the order they are stacked on the
// screen, whatever order they are given in; windows not on screen are left out, and where none lies
// the picture is transparent. A problem text, one clause, when there is no picture. Any thread.
std::variant<Image, std::string> scaledWindows(const std::vector<std::uint32_t>& windows, Area region, int width,
                                               int height, X11::Deadline deadline);

}  // namespace ulv::Capture
