// Box edges are whole points, rounded half away from zero, so the box drawn is the box asked for.
#include "ZentrelCore/Box/Box.h"

#include <algorithm>
#include <cmath>

namespace ulv::zentrel::Box {

Rect rect(Point anchor, Point pointer, const Rect& bounds) {
    const double ax = std::clamp(anchor.x, bounds.minX(), bounds.maxX());
    const double px = std::clamp(pointer.x, bounds.minX(), bounds.maxX());
    const double ay = std::clamp(anchor.y, bounds.minY(), bounds.maxY());
    const double py = std::clamp(pointer.y, bounds.minY(), bounds.maxY());
    const double x = std::round(std::min(ax, px));
    const double y = std::round(std::min(ay, py));
    return Rect(x, y, std::round(std::max(ax, px)) - x, std::round(std::max(ay, py)) - y);
}

bool isUsable(const Rect& box) { return box.width() >= minimumSize.width && box.height() >= minimumSize.height; }

Point origin(Size windowSize, const Rect& box, const Rect& bounds) {
    const double x = std::max(bounds.minX(), std::min(bounds.maxX() - windowSize.width, box.minX()));
    const double y = std::max(bounds.minY(), std::min(bounds.maxY() - windowSize.height, box.minY()));
    return Point{std::round(x), std::round(y)};
}

}  // namespace ulv::zentrel::Box
