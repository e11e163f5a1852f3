// The live side of the window rule, and the other lookups of windows by point and by number.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "WindowSharedKit/Target/TargetWindow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace ulv::WindowFinder {

// Main thread only; points are top-left coordinates.

// The windows on screen, front to back, without desktop elements or fully transparent windows; in
// a test build only this process's and those the test scope allows. Any thread (the orphan sweep
// takes it on the read queue).
std::vector<ListedWindow> listed();
// The window there on a movable layer: the one a click reaches when the list has it, else the
// frontmost listed window containing the point.
std::optional<ListedWindow> frontmostListed(Point at);
// The number of the window a click at the point reaches.
std::optional<std::uint32_t> hitAt(Point point);
std::optional<Rect> bounds(std::uint32_t of);
// Another app's window by its number; none for this process.
std::optional<TargetWindow> window(std::uint32_t numbered, std::int32_t pid);
// The window a gesture at the point acts on, by the window rule; `ownMovable` names which of the
// app's own windows may be moved.
std::optional<TargetWindow> window(Point at, const std::function<QWidget*(std::uint32_t)>& ownMovable);

}  // namespace ulv::WindowFinder
