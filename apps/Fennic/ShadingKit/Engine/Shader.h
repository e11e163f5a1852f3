// The roll-up engine's window work that its window access calls: bringing minimized windows out of
// the Dock, the guarded move, closing or minimizing after a roll-down, and an app's windows.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Desktop/AXTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv {

class Shader {
public:
    // What follows a roll-down.
    enum class AfterUnshading { close, minimize };

    struct Minimized {
        AXUIElement element;
        std::optional<std::uint32_t> number;  // to find the window again when its element went stale
        Point point;
        std::int32_t pid = 0;
    };
    struct Restored {
        bool restored = false;  // no longer minimized
        AXUIElement element;    // a fresh one when the old one went stale
    };

    // The same order as asked. Waits, polling every 50 ms, at most 1.5 s and 0.3 s more per
    // minimized window (4 s in all); halfway, when none has come out for 0.5 s, asks those still
    // minimized once more.
    static std::vector<Restored> restoreMinimized(const std::vector<Minimized>& windows);
    // Sets the position and reads it back: true at the target within 2 points, or anywhere in
    // sight on the displays; false when it cannot be set or read back.
    static bool moveGuarded(const AXUIElement& window, Point to, Size size, const std::vector<Rect>& displays);
    static void closeOrMinimize(AfterUnshading after, const AXUIElement& window);
    // The application's "AXWindows"; empty when it cannot be read or is no list of windows.
    static std::vector<AXUIElement> appWindows(const AXUIElement& application);

    Shader() = delete;
};

}  // namespace ulv
