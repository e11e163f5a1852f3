// What a trigger click or a plain double click does: roll down the window behind a strip, press a
// self-rolling window's roll button, roll up the window whose title bar was clicked, or nothing.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ulv::ShadeClick {

enum class UnderKind { strip, window, nothing };

// What lies under the click point, as the caller found it; `W` is the caller's window type.
template <typename W>
struct Under {
    using Kind = UnderKind;
    Kind kind = Kind::nothing;
    std::int64_t number = 0;  // a strip's window number
    Point origin;             // a strip's frame origin
    std::optional<W> window;  // a window that is not one of the app's strips

    static Under onStrip(std::int64_t number, Point origin) { return {Kind::strip, number, origin, std::nullopt}; }
    static Under onWindow(W window) { return {Kind::window, 0, Point{}, std::move(window)}; }
    static Under nothing() { return {}; }

    friend bool operator==(const Under&, const Under&) = default;
};

// A self-rolling window's top edge and the depth below it in which its roll button lies.
struct RollBand {
    double top = 0;
    double reach = 0;  // never negative

    friend bool operator==(const RollBand&, const RollBand&) = default;
};

// The facts a decision may ask for. All but `canShade` are functions, so that the caller reads the
// platform only for what the decision asks; each is asked at most once, in the order below.
template <typename W, typename B, typename T>
struct World {
    bool canShade = false;                       // the trigger is on and the press is a trigger press
    std::function<bool()> mayBeOnAStrip;         // asked only when `canShade` is false
    std::function<Under<W>()> under;
    // The frames of a strip's buttons relative to its origin; none for a strip the caller does not know.
    std::function<std::optional<std::vector<Rect>>(std::int64_t strip)> stripButtons;
    std::function<std::optional<RollBand>(const W&)> rollsItself;
    std::function<std::optional<B>(const W&)> rollButton;
    std::function<std::optional<T>(const W&)> titleBar;
};

enum class DecisionKind {
    unshade,  // roll down the window behind the strip
    press,    // press the roll button; the other app rolls its own window
    toggle,   // roll up the window of the title bar
    leave,    // nothing; the click goes on to the application
};

template <typename B, typename T>
struct Decision {
    using Kind = DecisionKind;
    Kind kind = Kind::leave;
    std::int64_t strip = 0;         // with unshade: the strip's window number
    std::optional<B> button;        // with press
    std::optional<T> titleBar;      // with toggle

    static Decision unshade(std::int64_t strip) { return {Kind::unshade, strip, std::nullopt, std::nullopt}; }
    static Decision press(B button) { return {Kind::press, 0, std::move(button), std::nullopt}; }
    static Decision toggle(T titleBar) { return {Kind::toggle, 0, std::nullopt, std::move(titleBar)}; }
    static Decision leave() { return {}; }

    friend bool operator==(const Decision&, const Decision&) = default;
};

// A strip rolls its window down whether or not the click may shade, so a plain double click on a
// strip brings its window back. `at` is in top-left screen coordinates, as the band's top is.
template <typename W, typename B, typename T>
Decision<B, T> decide(Point at, const World<W, B, T>& world) {
    using Made = Decision<B, T>;
    if (!world.canShade && !world.mayBeOnAStrip()) return Made::leave();
    const Under<W> under = world.under();
    switch (under.kind) {
    case UnderKind::strip: {
        const auto buttons = world.stripButtons(under.number);
        if (!buttons) return Made::leave();
        const Point inStrip{at.x - under.origin.x, at.y - under.origin.y};
        for (const Rect& button : *buttons)
            if (button.contains(inStrip)) return Made::leave();
        return Made::unshade(under.number);
    }
    case UnderKind::window: {
        if (!world.canShade) return Made::leave();
        const W& window = *under.window;
        if (const auto band = world.rollsItself(window)) {
            const double below = at.y - band->top;
            if (below >= 0 && below <= band->reach) {
                if (auto button = world.rollButton(window)) return Made::press(std::move(*button));
            }
        }
        if (auto bar = world.titleBar(window)) return Made::toggle(std::move(*bar));
        return Made::leave();
    }
    case UnderKind::nothing:
        break;
    }
    return Made::leave();
}

}  // namespace ulv::ShadeClick
