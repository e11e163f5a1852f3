// The app's own click-through overlay panels, and the registry that lets the window finder pass
// over them.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <cstdint>

class QWidget;

namespace ulv::Overlay {

// A borderless window outside the window manager's care, so that it shows on every desktop and
// above the managed windows whatever their level (X11 has no window levels for such windows, so
// `level` cannot order it further); it never takes the focus, has an empty input region so that
// clicks reach what lies below, and paints only what its content paints. Its number is in the
// registry before it is returned. The caller owns it. Main thread.
QWidget* panel(Size size, int level);

// Any thread.
bool isOverlay(std::int64_t windowNumber);

}  // namespace ulv::Overlay
