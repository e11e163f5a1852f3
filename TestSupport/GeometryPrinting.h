// How tests print points, sizes and rectangles when an expectation about them fails.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <ostream>

namespace ulv {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}

}  // namespace ulv
