// The displays, the pointer, and conversions between top-left coordinates (windows, displays,
// accessibility) and bottom-left coordinates (screens and window frames), about the main display.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>
#include <vector>

namespace ulv::Screens {

// A screen as the window system describes it, in bottom-left coordinates.
struct Screen {
    Rect frame;
    Rect visibleFrame;  // less what docks and panels reserve
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The height of the main display, read afresh; 0 without a display.
double mainDisplayHeight();

Point cocoa(Point fromTopLeft);
Point topLeft(Point fromCocoa);
Rect cocoa(const Rect& fromTopLeft);
Rect topLeft(const Rect& fromCocoa);

// The pointer in top-left coordinates; none without a display.
std::optional<Point> pointer();

// The bounds of the active displays (top-left coordinates), the main display first.
std::vector<Rect> displayBounds();

// The screens, the main one first.
std::vector<Screen> screens();

// The first screen whose frame holds the point (bottom-left coordinates), else the main screen.
std::optional<Screen> screen(Point containing);

// The screen's visible frame in top-left coordinates.
Rect usableArea(const Screen& of);

// Whether a point lies in a rectangle of bottom-left coordinates: the left and top edges count,
// the right and bottom ones do not.
bool mouseInRect(Point point, const Rect& rect);

}  // namespace ulv::Screens
