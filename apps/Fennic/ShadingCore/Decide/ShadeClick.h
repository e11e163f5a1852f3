// What a trigger click or a plain double click does: roll down the window behind a strip, press a
// self-rolling window's roll button, roll up the window whose title bar was clicked (another app's, or
// one of this app's own), or nothing.
#pragma once

#include "ShadingCore/Click/ClickPlace.h"
#include "ShadingCore/Decide/ClickAction.h"

#include "CommonCore/Geometry/FoundWindow.h"
#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Suite/Suite.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ulv::ShadeClick {

// A click on one of this app's windows counts only this far right of its left edge while the place is
// the title bar, clear of the window's own buttons.
inline constexpr double clearOfOwnButtons = 76;
// A click this near a strip may be on it.
inline constexpr double nearAStrip = 2;

// The window the search of the window list found under the click point; `own` is a strip or another
// of this app's windows, which it may roll up.
using Under = FoundWindow;

// The desktop as a click decision reads it; `E` is the accessibility element. All but `canShade` are
// functions, so that the caller reads the platform only for what the decision asks, each at most once
// a click; every one is called on the thread the click is decided on.
template <typename E>
struct World {
    bool canShade = false;  // the trigger is on and the press is a trigger press
    // The strips' frames as they were said last (screen coordinates); asked only when `canShade` is false.
    std::function<std::vector<Rect>()> stripFrames;
    // What lies under the point; `rollsItself` says whether a process is an app that rolls its own
    // windows, which lets its windows off the ordinary layer count.
    std::function<Under(const std::function<bool(std::int32_t pid)>& rollsItself)> under;
    // A strip's button frames in its own coordinates; none for a number that is no strip said.
    std::function<std::optional<std::vector<Rect>>(std::int64_t strip)> controls;
    std::function<ClickPlace()> place;
    // The app that rolls its own windows which owns the process, if it is one.
    std::function<std::optional<Suite::RollingWindow>(std::int32_t pid)> rollingWindow;
    // A self-rolling window's roll button under the point; another app's window whose title band
    // (or, anywhere, whose body) the point is in and not on one of its controls.
    std::function<std::optional<E>(Point at, std::int32_t pid, const Suite::RollingWindow& of, bool anywhere)> rollButton;
    std::function<std::optional<E>(const ListedWindow& of, Point at, ClickPlace place)> titleBar;
};

// A strip rolls its window down whether or not the click may shade, so a plain double click on a
// strip brings its window back. `at` is in top-left screen coordinates. None when the press means
// nothing to the engine and must go on to the window under it.
template <typename E>
std::optional<ClickActionOf<E>> decide(Point at, const World<E>& world) {
    using Action = ClickActionOf<E>;
    std::map<std::int32_t, std::optional<Suite::RollingWindow>> rolling;
    auto rollingOf = [&](std::int32_t pid) -> const std::optional<Suite::RollingWindow>& {
        auto [it, fresh] = rolling.try_emplace(pid);
        if (fresh) it->second = world.rollingWindow(pid);
        return it->second;
    };
    std::optional<ClickPlace> placeRead;
    auto place = [&] {
        if (!placeRead) placeRead = world.place();
        return *placeRead;
    };

    if (!world.canShade) {
        const auto frames = world.stripFrames();
        const bool mayBeOnAStrip = std::any_of(frames.begin(), frames.end(), [&](const Rect& frame) {
            return frame.insetBy(-nearAStrip, -nearAStrip).contains(at);
        });
        if (!mayBeOnAStrip) return std::nullopt;
    }
    const Under under = world.under([&](std::int32_t pid) { return rollingOf(pid).has_value(); });
    switch (under.kind) {
    case Under::Kind::own: {
        const ListedWindow& w = *under.listed;
        if (const auto buttons = world.controls(w.number)) {
            const Point inStrip{at.x - w.bounds.origin.x, at.y - w.bounds.origin.y};
            for (const Rect& button : *buttons)
                if (button.contains(inStrip)) return std::nullopt;
            return Action::unshade(w.number);
        }
        if (world.canShade && w.layer == 0 && takes(place(), at.y, w.bounds.minY()) &&
            (place() == ClickPlace::anywhere || at.x > w.bounds.minX() + clearOfOwnButtons))
            return Action::toggleOwn(w.number);
        return std::nullopt;
    }
    case Under::Kind::window: {
        const ListedWindow& w = *under.listed;
        if (!world.canShade) return std::nullopt;
        const auto& self = rollingOf(w.pid);
        if (w.layer != 0 && !self) return std::nullopt;
        if (self) {
            // The roll button lies in the band below the window's top edge.
            const double reach = place() == ClickPlace::anywhere ? w.bounds.height() : self->stripHeight;
            const double below = at.y - w.bounds.minY();
            if (below >= 0 && below <= std::max(0.0, reach)) {
                if (auto button = world.rollButton(at, w.pid, *self, place() == ClickPlace::anywhere))
                    return Action::press(std::move(*button));
            }
        }
        if (auto bar = world.titleBar(w, at, place())) return Action::toggle(std::move(*bar));
        return std::nullopt;
    }
    case Under::Kind::nothing:
        break;
    }
    return std::nullopt;
}

}  // namespace ulv::ShadeClick
