// A screen's share of a round mark.
#include "PivveryCore/Pointer/ScreenShare.h"

namespace ulv::pivvery::ScreenShare {

std::optional<Point> local(Point centre, double diameter, const Rect& frame) {
    const double r = diameter / 2;
    const double left = centre.x - r;
    const double bottom = centre.y - r;
    const double right = left + diameter;
    const double top = bottom + diameter;
    const bool touches = frame.minX() < right && left < frame.maxX() && bottom < frame.maxY() && frame.minY() < top;
    if (!touches) return std::nullopt;
    return Point{centre.x - frame.minX(), centre.y - frame.minY()};
}

}  // namespace ulv::pivvery::ScreenShare
