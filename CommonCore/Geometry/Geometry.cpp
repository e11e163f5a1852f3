// Rectangle intersection.
#include "CommonCore/Geometry/Geometry.h"

namespace ulv {

std::optional<Rect> Rect::intersection(const Rect& other) const {
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double top = std::max(minY(), other.minY());
    const double bottom = std::min(maxY(), other.maxY());
    if (!(left < right) || !(top < bottom)) return std::nullopt;
    return Rect(left, top, right - left, bottom - top);
}

}  // namespace ulv
