// Points, sizes and rectangles in points, with the rectangle rules the window rules rely on.
#pragma once

#include <algorithm>
#include <optional>

namespace ulv {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by origin and size. A negative width or height extends it to the left or up; the
// min/max and intersection rules read it standardized.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }

    // The same rectangle with its width and height not negative.
    Rect standardized() const { return Rect(minX(), minY(), width(), height()); }

    // Standardized, then shrunk by `dx` on the left and right and `dy` at the top and bottom; negative
    // values grow it.
    Rect insetBy(double dx, double dy) const { return Rect(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy); }

    // Half-open on the right and lower edges, so that side-by-side rectangles never share a point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    // The area both cover; none when they share no area (touching edges share none).
    std::optional<Rect> intersection(const Rect& other) const;
    bool intersects(const Rect& other) const { return intersection(other).has_value(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ulv
