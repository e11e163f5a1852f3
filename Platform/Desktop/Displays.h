// The displays (RandR monitors) and the pointer, in root coordinates (top-left origin).
#pragma once

#include "Platform/Desktop/ScreenGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv::Displays {

struct Display {
    ScreenRect bounds;
    ScreenRect usable;  // the bounds less what docks and panels reserve (_NET_WORKAREA)
    bool primary = false;
    friend bool operator==(const Display&, const Display&) = default;
};

// The active monitors in the server's order; the whole screen as one display where RandR has no
// monitors; empty without a display.
std::vector<Display> active();

// The main display: the primary monitor, else the first.
std::optional<Display> main();

// The pointer's place on the root window; none without a display.
std::optional<ScreenPoint> pointer();

// The modifier keys and pointer buttons held now, as an X event's state mask; none without a display.
std::optional<std::uint16_t> heldState();

// The part of a display that the work area leaves usable (pure).
ScreenRect usablePart(const ScreenRect& bounds, const std::optional<ScreenRect>& workArea);

}  // namespace ulv::Displays
