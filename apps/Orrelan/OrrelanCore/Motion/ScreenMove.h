// Where a window lands when it is brought onto another screen, or centred on one.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <optional>
#include <vector>

namespace ulv::ScreenMove {

// Where a window sits on its screen when it is on none of the listed ones.
inline constexpr double inset = 40;

// The window of `size`, shrunk to the screen when larger, centred on it at whole-point coordinates.
Rect middle(const Rect& of, Size size);

// The window's frame on `target`: where it sat on its current screen (the one it overlaps most,
// the first listed on a tie), pushed inside the target and shrunk to fit it. None when it is
// already on the target. Uses only minimum and maximum coordinates, so either orientation of y holds.
std::optional<Rect> onto(const Rect& target, const Rect& bounds, const std::vector<Rect>& screens);

}  // namespace ulv::ScreenMove
