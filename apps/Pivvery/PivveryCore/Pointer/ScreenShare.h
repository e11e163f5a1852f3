// Which screens a round mark (the highlight, a ripple) reaches, and where it stands in each.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>

namespace ulv::pivvery::ScreenShare {

// The mark's centre in the screen's own coordinates (the global centre less the frame's lower-left
// corner) when the mark's square of side `diameter` overlaps the frame with some area; none when it
// misses or only touches a side. A mark near the border of two screens is drawn on both.
std::optional<Point> local(Point centre, double diameter, const Rect& frame);

}  // namespace ulv::pivvery::ScreenShare
