// What the controller asks of the overlay on one screen: the highlight's place and visibility, the
// click ripples, the settings' looks, and closing.
#pragma once

#include "PivveryCore/Rules/Colour.h"

#include "CommonCore/Geometry/Geometry.h"

namespace ulv::pivvery {

// Main thread only. Points are global, lower-left origin.
class PointerOverlay {
public:
    virtual ~PointerOverlay() = default;
    // Takes the overlay off the screen for good.
    virtual void close() = 0;
    // Reads the settings again and restyles what it draws.
    virtual void applySettings() = 0;
    virtual void moveHighlight(Point to) = 0;
    // Fades in or out with the settings' times, or at once when `instantly`.
    virtual void setHighlightShown(bool shown, bool instantly) = 0;
    virtual void ripple(const Colour& colour, Point at) = 0;
};

}  // namespace ulv::pivvery
