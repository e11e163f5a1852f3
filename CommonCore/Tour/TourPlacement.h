// Where a tour card goes on the screen: beside the thing it points at, or alone.
// Top-left screen coordinates, y growing downward; all lengths in points.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <vector>

namespace ulv::TourPlacement {

// Between a card and the thing it stands beside.
inline constexpr double gap = 18;
// Between a card standing alone and the bottom of the screen.
inline constexpr double fromBottom = 70;

enum class Side { below, above, left, right };

struct Placed {
    Point origin;
    Side side = Side::below;
    friend constexpr bool operator==(const Placed&, const Placed&) = default;
};

Placed place(Size card, Rect beside, Rect on, const std::vector<Rect>& avoiding);
Point place(Size card, Rect on, bool middle);

}  // namespace ulv::TourPlacement
