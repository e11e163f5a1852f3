// Converting between top-left coordinates (window server, window access) and the bottom-left
// coordinates of the window system, about the main display's height.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

namespace ulv::Flip {

Point cocoa(Point fromTopLeft, double mainHeight);
Rect cocoa(const Rect& fromTopLeft, double mainHeight);

// The flip is its own inverse; rectangles come out standardized.
Point topLeft(Point fromCocoa, double mainHeight);
Rect topLeft(const Rect& fromCocoa, double mainHeight);

}  // namespace ulv::Flip
