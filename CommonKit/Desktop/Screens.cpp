// Displays from the platform layer, flipped about the main display's height.
#include "CommonKit/Desktop/Screens.h"

#include "CommonCore/Geometry/Flip.h"
#include "Platform/Desktop/Displays.h"

#include <algorithm>

namespace ulv::Screens {

namespace {

Rect rectOf(const ScreenRect& r) { return Rect(r.x, r.y, r.width, r.height); }

// The displays with the main one first, and the main display's height.
std::vector<Displays::Display> ordered() {
    auto displays = Displays::active();
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].primary) {
            std::rotate(displays.begin(), displays.begin() + static_cast<std::ptrdiff_t>(i),
                        displays.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
    }
    return displays;
}

}  // namespace

double mainDisplayHeight() {
    auto d = Displays::main();
    return d ? d->bounds.height : 0;
}

Point cocoa(Point fromTopLeft) { return Flip::cocoa(fromTopLeft, mainDisplayHeight()); }
Point topLeft(Point fromCocoa) { return Flip::topLeft(fromCocoa, mainDisplayHeight()); }
Rect cocoa(const Rect& fromTopLeft) { return Flip::cocoa(fromTopLeft, mainDisplayHeight()); }
Rect topLeft(const Rect& fromCocoa) { return Flip::topLeft(fromCocoa, mainDisplayHeight()); }

std::optional<Point> pointer() {
    auto p = Displays::pointer();
    if (!p) return std::nullopt;
    return Point{p->x, p->y};
}

std::vector<Rect> displayBounds() {
    std::vector<Rect> out;
    for (const auto& d : ordered()) out.push_back(rectOf(d.bounds));
    return out;
}

std::vector<Screen> screens() {
    auto displays = ordered();
    if (displays.empty()) return {};
    const double h = displays.front().bounds.height;
    std::vector<Screen> out;
    for (const auto& d : displays)
        out.push_back(Screen{Flip::cocoa(rectOf(d.bounds), h), Flip::cocoa(rectOf(d.usable), h)});
    return out;
}

bool mouseInRect(Point p, const Rect& r) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

std::optional<Screen> screen(Point containing) {
    auto all = screens();
    for (const Screen& s : all)
        if (mouseInRect(containing, s.frame)) return s;
    if (all.empty()) return std::nullopt;
    return all.front();
}

Rect usableArea(const Screen& of) { return topLeft(of.visibleFrame); }

}  // namespace ulv::Screens
