// How a window looked after the desk tried to park it out of sight.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>
#include <string>

namespace ulv::HideLook {

struct Parking {
    enum class Kind {
        parked,      // out of sight at `at` (read back after the move), from `from`, with `size` and `title`
        notHidden,   // moved to `at` but still showing: put back where it was
        unreadable,  // its position could not be read (the desk itself never says so)
        unmoved,     // it did not move, or could not be read back: put back where it was
        // The window manager keeps part of it on screen wherever it is asked to go, so it was put
        // back where it was and minimized instead; `from`, `size` and `title` as for parked.
        minimized,
    };
    Kind kind = Kind::unmoved;
    Point from;
    Point at;
    Size size;
    std::optional<std::string> title;

    static Parking parked(Point from, Point at, Size size, std::optional<std::string> title) {
        return {Kind::parked, from, at, size, std::move(title)};
    }
    static Parking notHidden(Point at) { return {Kind::notHidden, {}, at, {}, std::nullopt}; }
    static Parking unreadable() { return {Kind::unreadable, {}, {}, {}, std::nullopt}; }
    static Parking unmoved() { return {}; }
    static Parking minimized(Point from, Size size, std::optional<std::string> title) {
        return {Kind::minimized, from, {}, size, std::move(title)};
    }

    friend bool operator==(const Parking&, const Parking&) = default;
};

}  // namespace ulv::HideLook
