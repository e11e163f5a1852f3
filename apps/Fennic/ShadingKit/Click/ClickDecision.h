// Deciding what a left press means to the roll-up engine, on the click watcher's thread while the
// press is held: the facts of the live desktop (the strips as last said, the window list, the
// self-rolling apps and what Accessibility finds under the pointer) read for the rule of
// `ShadeClick::decide`, each only when the rule asks for it.
#pragma once

#include "ShadingKit/Click/ClickAction.h"

#include "ShadingCore/Click/ClickPlace.h"
#include "ShadingCore/Decide/ShadeClick.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Suite/Suite.h"
#include "WindowSharedKit/Finder/WindowRules.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

// The desktop as a click decision reads it; every member is called on the click watcher's thread.
template <typename E>
struct ClickDesk {
    // What the strips said last hold, read under their lock: the strips' frames (screen
    // coordinates), a strip's button frames (its own coordinates; none for a number that is no
    // strip's) and the place where clicks count.
    std::function<std::vector<Rect>()> stripFrames;
    std::function<std::optional<std::vector<Rect>>(std::int64_t strip)> controls;
    std::function<ClickPlace()> place;
    // Hands the forgetting of the strip pressed last to the main thread, without waiting.
    std::function<void()> forgetPressedStrip;
    // The windows on screen, front to back, and this app's process and overlay windows.
    std::function<std::vector<ListedWindow>()> listed;
    std::int32_t ownPID = 0;
    std::function<bool(std::uint32_t window)> isOverlay;
    // The app that rolls its own windows which owns the process, if it is one.
    std::function<std::optional<Suite::RollingWindow>(std::int32_t pid)> rollingWindow;
    // A self-rolling window's roll button under the point; another app's window whose title band
    // (or, anywhere, whose body) the point is in and not on one of its controls.
    std::function<std::optional<E>(Point at, std::int32_t pid, const Suite::RollingWindow& of, bool anywhere)> rollButton;
    std::function<std::optional<E>(const ListedWindow& of, Point at, ClickPlace place)> titleBar;
    // In test builds, where each click's finding is logged; empty otherwise.
    std::function<void(const std::string& line)> testLog;
};

// A click on one of this app's windows counts only this far right of its left edge while the place is
// the title bar, clear of the window's own buttons.
inline constexpr double clearOfOwnButtons = 76;
// A click this near a strip may be on it.
inline constexpr double nearAStrip = 2;

namespace ClickDecisionText {
std::string found(const WindowRules::Found& found);
std::string testLine(Point at, std::optional<std::uint32_t> hit, bool canShade, const WindowRules::Found& found);
}  // namespace ClickDecisionText

// `at` is in screen coordinates (top-left); `hit` the window the event names under the pointer;
// `canShade`: the watcher takes clicks on title bars and this press is a trigger press. None when
// the press means nothing to the engine and must go on to the window under it.
template <typename E>
std::optional<ClickActionOf<E>> decideClick(Point at, std::optional<std::uint32_t> hit, bool canShade,
                                            const ClickDesk<E>& desk) {
    using Action = ClickActionOf<E>;
    // Asked once a click; a process's self-rolling app is looked up once.
    std::map<std::int32_t, std::optional<Suite::RollingWindow>> rolling;
    auto rollingOf = [&](std::int32_t pid) -> const std::optional<Suite::RollingWindow>& {
        auto [it, fresh] = rolling.try_emplace(pid);
        if (fresh) it->second = desk.rollingWindow(pid);
        return it->second;
    };
    std::optional<ClickPlace> place;
    auto placeNow = [&] {
        if (!place) place = desk.place();
        return *place;
    };
    // One of this app's windows to toggle when nothing else is decided; kept in the call alone.
    std::optional<std::uint32_t> own;

    ShadeClick::World<ListedWindow, E, E> world;
    world.canShade = canShade;
    world.mayBeOnAStrip = [&] {
        for (const Rect& frame : desk.stripFrames())
            if (frame.insetBy(-nearAStrip, -nearAStrip).contains(at)) return true;
        return false;
    };
    world.under = [&]() -> ShadeClick::Under<ListedWindow> {
        using Under = ShadeClick::Under<ListedWindow>;
        desk.forgetPressedStrip();
        const WindowRules::Found found = WindowRules::find(
            at, desk.listed(), hit, desk.ownPID, Size{0, 0},
            [&](const ListedWindow& w) { return rollingOf(w.pid).has_value(); },
            [](const ListedWindow&) { return true; },
            [&](const ListedWindow& w) { return desk.isOverlay(w.number); },
            [](const ListedWindow&) { return WindowRules::Answer::isWindow; });
        if (desk.testLog) desk.testLog(ClickDecisionText::testLine(at, hit, canShade, found));
        switch (found.kind) {
        case WindowRules::Found::Kind::window: {
            const ListedWindow& w = *found.listed;
            if (w.layer != 0 && !rollingOf(w.pid)) return Under::nothing();
            return Under::onWindow(w);
        }
        case WindowRules::Found::Kind::own: {
            const ListedWindow& w = *found.listed;
            if (desk.controls(w.number)) return Under::onStrip(w.number, w.bounds.origin);
            const double top = w.bounds.minY();
            if (canShade && w.layer == 0 && takes(placeNow(), at.y, top) &&
                (placeNow() == ClickPlace::anywhere || at.x > w.bounds.minX() + clearOfOwnButtons))
                own = w.number;
            return Under::nothing();
        }
        case WindowRules::Found::Kind::nothing:
            break;
        }
        return Under::nothing();
    };
    world.stripButtons = [&](std::int64_t strip) { return desk.controls(strip); };
    world.rollsItself = [&](const ListedWindow& w) -> std::optional<ShadeClick::RollBand> {
        const auto& self = rollingOf(w.pid);
        if (!self) return std::nullopt;
        const double reach = placeNow() == ClickPlace::anywhere ? w.bounds.height() : self->stripHeight;
        return ShadeClick::RollBand{w.bounds.minY(), std::max(0.0, reach)};
    };
    world.rollButton = [&](const ListedWindow& w) -> std::optional<E> {
        const auto& self = rollingOf(w.pid);
        if (!self) return std::nullopt;
        return desk.rollButton(at, w.pid, *self, placeNow() == ClickPlace::anywhere);
    };
    world.titleBar = [&](const ListedWindow& w) { return desk.titleBar(w, at, placeNow()); };

    const auto decision = ShadeClick::decide(at, world);
    switch (decision.kind) {
    case ShadeClick::DecisionKind::unshade: return Action::unshade(decision.strip);
    case ShadeClick::DecisionKind::press: return Action::press(*decision.button);
    case ShadeClick::DecisionKind::toggle: return Action::toggle(*decision.titleBar);
    case ShadeClick::DecisionKind::leave: break;
    }
    if (own) return Action::toggleOwn(*own);
    return std::nullopt;
}

}  // namespace ulv
