// The app's one shared target window: claimed by name at a point, let go by name, and withdrawn
// when the window goes, telling each holder that lost it.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "WindowSharedKit/Target/Claims.h"
#include "WindowSharedKit/Target/TargetWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace ulv {

// Main thread only.
class GestureTarget {
public:
    // Which of the app's own windows gestures may move, by window number; none by default.
    std::function<QWidget*(std::uint32_t number)> ownMovable = [](std::uint32_t) -> QWidget* { return nullptr; };
    Claims<TargetWindow> claims;

    // What to do when the holder loses the window because it went; replaces an earlier action.
    void whenWithdrawn(const std::string& holder, std::function<void()> action);
    // The held window, else the window at the point (top-left coordinates).
    std::optional<TargetWindow> claim(const std::string& holder, Point at);
    void release(const std::string& holder);
    // The window with this number is going: its holders lose it and their actions run in the
    // order they first claimed it.
    void withdraw(std::uint32_t windowNumber);

private:
    std::map<std::string, std::function<void()>> withdrawn_;
};

}  // namespace ulv
