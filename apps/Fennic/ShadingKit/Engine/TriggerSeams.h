// What the roll-up engine's triggers, requests and clicks ask of the desktop beyond the engine's
// own seams: the app in front and its focused window, this app's key window and own windows, the
// boards app, other apps' windows by number, the window list and the
// Command-M key.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Desktop/AXTypes.h"
#include "Platform/Runtime/Subscription.h"
#include "ShadingCore/Click/ClickPlace.h"
#include "ShadingKit/Triggers/ShadeAsks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

class QWidget;

namespace ulv {

class ShadeWindow;

struct TriggerSeams {
    // Main thread.
    std::function<std::optional<std::int32_t>()> frontmostPID;  // the process of the app in front
    std::function<bool()> isActive;                             // this app is the one in front
    std::function<QWidget*()> keyWindow;                        // this app's window with the keyboard
    // One of this app's windows that may be rolled up (no strip, visible, titled, at the ordinary
    // level), by window number; a given window when it is one.
    std::function<std::shared_ptr<ShadeWindow>(std::uint32_t number)> ownWindow;
    std::function<std::shared_ptr<ShadeWindow>(QWidget* window)> ownWindowOf;
    std::function<std::shared_ptr<ShadeWindow>(const AXUIElement& window)> liveWindow;
    std::function<std::optional<ListedWindow>(std::uint32_t number)> listedWindow;
    std::function<bool(std::int32_t pid)> inScope;
    std::function<std::optional<std::int32_t>()> boardsPID;
    // Command-M taken as a hot key, with whether it could be; it is given back when the subscription
    // ends.
    std::function<std::pair<bool, Subscription>(std::function<void()> pressed)> takeMinimizeKey;
    // Calls `forget` when the user presses a mouse button anywhere off a strip, or another app comes
    // to the front; for as long as the subscription is kept.
    std::function<Subscription(std::function<bool(Point at)> onAStrip, std::function<void()> forget)> pressForgetting;
    // Calls `moved` on the main thread when one of this app's windows moved.
    std::function<Subscription(std::function<void(QWidget* window)> moved)> windowMoves;
    std::function<bool(QWidget* window)> isStrip;
    ShadeAsks::Seams asks;

    // On the read queue, each with the messaging time-out the part asking gives.
    std::function<bool(const std::function<bool(std::int32_t)>& allows)> pressFocusedRollButton;
    std::function<std::optional<AXUIElement>(std::int32_t pid)> focusedWindow;
    // The standard windows of the process among the numbers, in its own order.
    std::function<std::vector<AXUIElement>(std::int32_t pid, const std::set<std::uint32_t>& among)> standardWindows;
    std::function<std::optional<AXUIElement>(std::uint32_t number, std::int32_t pid)> windowNumbered;
    std::function<int(const AXUIElement& button)> press;  // "AXPress": the accessibility error, 0 when pressed

    // On the click watcher's thread.
    std::function<std::vector<ListedWindow>()> clickListed;
    std::function<bool(std::uint32_t window)> isOverlay;
    std::function<std::optional<Suite::RollingWindow>(std::int32_t pid)> rollingWindow;
    std::function<std::optional<AXUIElement>(Point at, std::int32_t pid, const Suite::RollingWindow& of, bool anywhere)>
        rollButton;
    std::function<std::optional<AXUIElement>(const ListedWindow& of, Point at, ClickPlace place)> titleBar;
    bool logsClicks = false;  // the test builds' line of what each click found

    static TriggerSeams live();
};

}  // namespace ulv
