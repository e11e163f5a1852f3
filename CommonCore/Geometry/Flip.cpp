// Flipping points and rectangles between the two vertical orientations.
#include "CommonCore/Geometry/Flip.h"

namespace ulv::Flip {

Point cocoa(Point fromTopLeft, double mainHeight) { return Point{fromTopLeft.x, mainHeight - fromTopLeft.y}; }

Rect cocoa(const Rect& fromTopLeft, double mainHeight) {
    return Rect(fromTopLeft.minX(), mainHeight - fromTopLeft.maxY(), fromTopLeft.width(), fromTopLeft.height());
}

Point topLeft(Point fromCocoa, double mainHeight) { return cocoa(fromCocoa, mainHeight); }

Rect topLeft(const Rect& fromCocoa, double mainHeight) { return cocoa(fromCocoa, mainHeight); }

}  // namespace ulv::Flip
