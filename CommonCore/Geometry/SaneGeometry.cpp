// Sanity limits on geometry from outside.
#include "CommonCore/Geometry/SaneGeometry.h"

#include <cmath>

namespace ulv::SaneGeometry {

namespace {

bool saneCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool saneLength(double v) { return std::isfinite(v) && v >= 0 && v <= limit; }

}  // namespace

std::optional<Point> point(Point p) {
    if (!saneCoordinate(p.x) || !saneCoordinate(p.y)) return std::nullopt;
    return p;
}

std::optional<Size> size(Size s) {
    if (!saneLength(s.width) || !saneLength(s.height)) return std::nullopt;
    return s;
}

}  // namespace ulv::SaneGeometry
