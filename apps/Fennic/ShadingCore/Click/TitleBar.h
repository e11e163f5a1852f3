// The title band of a window, and how tall an element may be to count as one of its controls.
#pragma once

#include <optional>

namespace ulv::TitleBar {

inline constexpr double height = 28;          // depth of the band below the window's top edge
inline constexpr double tallestControl = 80;  // a taller element is part of the window, not a control

// Both edges of the band count; above the window's top edge never does.
bool contains(double clickY, double windowTop);

// Where the window manager draws a title bar deeper than `height` (the frame's top extent), the band
// is that bar; never shallower than `height`.
double band(std::optional<double> frameTop);
// The same test with a band of the given depth.
bool contains(double clickY, double windowTop, double band);

// An element whose height could not be read is taken for a control, so that a click on it is
// left to the window rather than taken from it.
bool isControl(std::optional<double> height);

}  // namespace ulv::TitleBar
