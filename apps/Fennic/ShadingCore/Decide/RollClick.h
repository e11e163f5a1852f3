// For a window of another suite app that rolls itself up, which element around the click holds
// that window's roll button.
#pragma once

#include "CommonCore/Suite/Suite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::RollClick {

// How many parents of the clicked element are looked at.
inline constexpr int reach = 4;

struct Holder {
    enum class Kind {
        parent,            // the `position`-th parent of the element under the click, the direct one 0
        under,             // the element under the click itself
        stripOfItsWindow,  // the strip of the window the element under the click belongs to
    };
    Kind kind = Kind::under;
    std::int64_t position = 0;

    static Holder parent(std::int64_t n) { return {Kind::parent, n}; }
    static Holder under() { return {Kind::under, 0}; }
    static Holder stripOfItsWindow() { return {Kind::stripOfItsWindow, 0}; }

    friend bool operator==(const Holder&, const Holder&) = default;
};

// One parent of the clicked element; a parent may have no identifier.
struct Parent {
    std::optional<std::string> identifier;
};

// Each call gives the next parent, nearest first, or none at the top of the element tree. It is
// called at most `reach` times, so a caller may read parents from the platform on demand.
using Parents = std::function<std::optional<Parent>()>;

// `under` is the identifier of the element under the click, none when it has none. Identifiers
// compare exactly. None when the click is not on such a window's roll button's holder.
std::optional<Holder> holder(const std::optional<std::string>& under, const Parents& parents,
                             const Suite::RollingWindow& of, bool anywhere);

}  // namespace ulv::RollClick
