// What one card of a tour says: its kind (with its picture), its title and line, and the title of its
// main button when it has one.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace ulv {

struct TourCard {
    enum class Kind { icon, keys, wave, check, plain };

    Kind kind = Kind::plain;
    std::optional<QImage> icon;  // the app's icon on an `icon` card
    std::int64_t modifiers = 0;  // the suite's modifier bits on a `keys` card
    std::string title;
    std::string line;
    std::optional<std::string> button;

    // The greeting, icon and closing cards stand in the middle of the screen when they point at
    // nothing, and carry their main button on a row of its own.
    bool isMiddle() const { return kind == Kind::icon || kind == Kind::wave || kind == Kind::check; }
};

}  // namespace ulv
