// After the displays change: whether a strip still shows on a screen, and where it goes if not.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <vector>

namespace ulv::StripAfterDisplays {

// The least a screen must show of a strip, across, for the strip to count as on it.
inline constexpr double leastShownWidth = 40;

// Frame and screens in one coordinate space, whichever the caller uses. On a screen means
// sharing with it at least 40 points across and half the strip's height; no screens, on none.
bool isOnAScreen(const Rect& strip, const std::vector<Rect>& screens);

// A strip a board holds stays where the board put it.
bool isBroughtOntoAScreen(bool onAScreen, bool heldByABoard);

// The least move that brings the strip inside the screen, narrowed to the screen when wider; a
// strip taller than the screen keeps its lower edge on the screen's maxY edge.
Rect placed(const Rect& strip, const Rect& onto);

}  // namespace ulv::StripAfterDisplays
