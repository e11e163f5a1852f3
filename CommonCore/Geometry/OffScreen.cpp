// Parking spots at the bottom corners of the displays, and the out-of-sight test.
#include "CommonCore/Geometry/OffScreen.h"

#include <algorithm>

namespace ulv::OffScreen {

namespace {

std::vector<Rect> inOrderToTry(Point near, const std::vector<Rect>& displays) {
    auto first = std::find_if(displays.begin(), displays.end(), [&](const Rect& d) { return d.contains(near); });
    if (first == displays.end()) return displays;
    std::vector<Rect> ordered{*first};
    for (const Rect& display : displays)
        if (!(display == *first)) ordered.push_back(display);
    return ordered;
}

bool meetsOnlyItsOwn(const Rect& window, const Rect& own, const std::vector<Rect>& displays) {
    return std::none_of(displays.begin(), displays.end(),
                        [&](const Rect& d) { return !(d == own) && d.intersects(window); });
}

}  // namespace

Point spot(Size size, Point near, const std::vector<Rect>& displays, double showing) {
    if (displays.empty()) return near;
    const std::vector<Rect> ordered = inOrderToTry(near, displays);
    for (const Rect& display : ordered) {
        const Point bottomRight{display.maxX() - showing, display.maxY() - 1};
        const Point bottomLeft{display.minX() - size.width + showing, display.maxY() - 1};
        for (Point candidate : {bottomRight, bottomLeft})
            if (meetsOnlyItsOwn(Rect(candidate, size), display, displays)) return candidate;
    }
    const Rect& first = ordered.front();
    return Point{first.maxX() - showing, first.maxY() - 1};
}

bool isOutOfSight(const Rect& rect, const std::vector<Rect>& displays) {
    const double needWidth = std::min(rect.width() / 2, inSight);
    const double needHeight = std::min(rect.height() / 2, inSight);
    return std::none_of(displays.begin(), displays.end(), [&](const Rect& display) {
        const std::optional<Rect> shown = display.intersection(rect);
        return shown && shown->width() > needWidth && shown->height() > needHeight;
    });
}

}  // namespace ulv::OffScreen
