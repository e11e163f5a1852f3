// Distances of a drag over the wheel's cards.
#include "OrrelanCore/Interaction/DragHold.h"

#include <cmath>

namespace ulv::DragHold {

namespace {

double between(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

bool isPastDeadZone(Point first, Point now) { return between(first, now) >= deadZone; }

bool beginsAgain(int card, std::optional<int> was, std::optional<Point> anchor, Point now) {
    if (!was || *was != card || !anchor) return true;
    return between(*anchor, now) >= stillWithin;
}

}  // namespace ulv::DragHold
