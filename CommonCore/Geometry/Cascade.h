// Where a new window goes so that it leaves other windows' title bars visible.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>
#include <vector>

namespace ulv::Cascade {

inline constexpr double step = 26;       // how far each try moves the window right and down
inline constexpr double titleBar = 28;   // the band at a window's top that counts as its title bar
inline constexpr double mostOf = 0.6;    // the covered share of a title bar that hides it

// The origin for `frame`, moved in steps until it hides none of the title bars of `avoiding`,
// for at most `limit` tries; it never moves past the right or lower edge of `within`.
// Top-left coordinates.
Point place(Rect frame, const std::vector<Rect>& avoiding, std::optional<Rect> within, int limit);

// True when `frame` covers most of the title bar of `other`.
bool hides(const Rect& frame, const Rect& titleBarOf);

}  // namespace ulv::Cascade
