// Refusing absurd points and sizes read from other applications.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>

namespace ulv::SaneGeometry {

inline constexpr double limit = 1'000'000;  // the largest coordinate or size taken as real

// The point, or none when a coordinate is not finite or beyond the limit either way.
std::optional<Point> point(Point p);

// The size, or none when a dimension is not finite, negative, or beyond the limit.
std::optional<Size> size(Size s);

}  // namespace ulv::SaneGeometry
