// The geometry of the box the user draws, in top-left coordinates (the window server's and the
// window access's): the rectangle an anchor and the pointer make, when it is large enough, and where a
// window that kept its own size goes.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

namespace ulv::zentrel::Box {

// The least box that is used.
inline constexpr Size minimumSize{160, 100};

// The box between `anchor` and `pointer`, both held within `bounds` (the usable area of the anchor's
// screen), its edges rounded to whole points.
Rect rect(Point anchor, Point pointer, const Rect& bounds);

bool isUsable(const Rect& box);

// The top-left corner for a window of `size`: the box's, pulled back so that the window stays in
// `bounds`; the area's own corner when the window is larger than the area.
Point origin(Size windowSize, const Rect& box, const Rect& bounds);

}  // namespace ulv::zentrel::Box
