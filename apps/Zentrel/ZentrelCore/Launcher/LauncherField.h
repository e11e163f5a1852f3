// The launcher's rules that need no window: its width and place over a box, what it fills in when it
// opens, when a click selects the whole name, and what Return does.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "ZentrelCore/Catalogue/AppEntry.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv::zentrel::LauncherField {

inline constexpr double narrowest = 280;
inline constexpr double widest = 460;
inline constexpr double buffer = 8;  // kept between the launcher and the edges of the usable area
inline constexpr std::size_t rows = 6;        // results shown at most
inline constexpr double fieldHeight = 56;     // the panel with no rows
inline constexpr double rowHeight = 40;

enum class OnReturn { openTheChosenApp, moveTheFrontWindow, giveUpTheBox, nothing };

// The entry to fill in for the app in front: the first whose path is `frontPath`, else the first whose
// name is `frontName` ignoring case and accents; none when neither is found.
std::optional<AppEntry> filledIn(std::optional<std::string_view> frontName, std::optional<std::string_view> frontPath,
                                 const std::vector<AppEntry>& apps);

// True when a click, not a drag, lands in a field that still holds exactly the name filled in.
bool clickSelectsAll(std::string_view text, std::optional<std::string_view> filledIn, bool dragged);

OnReturn onReturn(std::string_view text, bool hasChoice, bool movesWhenEmpty);

// The launcher's width for a box: its width less 16, within `narrowest` and `widest`.
double width(const Rect& box);

// The launcher's left edge: centred over the box, but `buffer` inside the usable area; the left edge
// wins when both cannot hold.
double left(const Rect& box, double width, const Rect& within);

// The panel's height for that many rows: the field's, 40 a row, and 8 below the last row.
double height(std::size_t rows);

// The panel's frame for a box within the usable area, at a width, with that many rows: below the
// box's top by 18 % of its height (60 at most), high enough above the area's bottom for six rows, and
// never above the area's top.
Rect frame(const Rect& box, const Rect& within, double width, std::size_t rows);

}  // namespace ulv::zentrel::LauncherField
