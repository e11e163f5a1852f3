// One window as the window server lists it, read from the list's records.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv {

struct ListedWindow {
    std::uint32_t number = 0;
    std::int32_t pid = 0;
    std::int64_t layer = 0;
    Rect bounds;  // top-left coordinates
    double alpha = 1;
    bool isOnScreen = false;

    ListedWindow(std::uint32_t number, std::int32_t pid, std::int64_t layer, Rect bounds, double alpha, bool isOnScreen)
        : number(number), pid(pid), layer(layer), bounds(bounds), alpha(alpha), isOnScreen(isOnScreen) {}

    // The records of a window list ("kCGWindowNumber", "kCGWindowOwnerPID", "kCGWindowLayer",
    // "kCGWindowBounds", "kCGWindowAlpha", "kCGWindowIsOnscreen") that read as windows, in order;
    // a record without number, owner, layer or readable bounds is skipped.
    static std::vector<ListedWindow> windows(const std::optional<Plist::Array>& in);

    friend bool operator==(const ListedWindow&, const ListedWindow&) = default;
};

}  // namespace ulv
