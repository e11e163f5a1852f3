// Parking a window so that only a sliver of it stays on a display, and telling when a
// rectangle is out of sight.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <vector>

namespace ulv::OffScreen {

inline constexpr double gorrishShowing = 1;  // what the boards app leaves showing of a parked window
inline constexpr double fennicShowing = 4;   // what the shading app leaves showing of a parked window
inline constexpr double inSight = 50;        // the most a display must show, each way, to be in sight

// The origin to park a window of `size` at, trying first the display that holds `near`, so that
// `showing` points of its width and one point of its height stay on that display and none
// reaches another display. Top-left coordinates.
Point spot(Size size, Point near, const std::vector<Rect>& displays, double showing);

// True when no display shows enough of the rectangle.
bool isOutOfSight(const Rect& rect, const std::vector<Rect>& displays);

}  // namespace ulv::OffScreen
