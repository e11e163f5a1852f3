// Timing files dragged over a card: resting over one card long enough switches to its window.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>

namespace ulv::DragHold {

inline constexpr double seconds = 0.9;     // how long the files must rest over one card
inline constexpr double deadZone = 6;      // points a drag must travel before it counts
inline constexpr double stillWithin = 12;  // points the pointer may wander while the timer runs

// The drag has travelled out of the dead zone around where it began.
bool isPastDeadZone(Point first, Point now);

// Whether the hold timer starts over, anchored at `now`: over a new card, without an anchor, or
// once the pointer has wandered `stillWithin` points or more from it.
bool beginsAgain(int card, std::optional<int> was, std::optional<Point> anchor, Point now);

}  // namespace ulv::DragHold
