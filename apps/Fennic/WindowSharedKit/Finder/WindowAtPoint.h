// The rule that picks the window at a point from the window list, front to back.
#pragma once

#include "CommonCore/Geometry/FoundWindow.h"
#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ulv::WindowAtPoint {

// Layers whose windows are candidates.
struct LayerRange {
    std::int64_t first;
    std::int64_t last;
    constexpr bool contains(std::int64_t layer) const { return layer >= first && layer <= last; }
};
inline constexpr LayerRange movableLayers{0, 8};
// The Dock's, the main menu's, the status items' and the pop-up menus' layers: a point over one
// of them finds nothing, whatever lies below.
inline constexpr std::array<std::int64_t, 4> blockingLayers{20, 24, 25, 101};
// The smallest window of another app that is asked about.
inline constexpr Size smallest{40, 20};
// The most applications asked in one search.
inline constexpr std::size_t mostAppsAsked = 4;

bool isBlocking(std::int64_t layer);

// What an application says of one of its listed windows.
enum class Answer { isWindow, isNotWindow, noAnswer };

// `own`: one of this app's windows that gestures may move.
using Found = FoundWindow;

using Test = std::function<bool(const ListedWindow&)>;
using Ask = std::function<Answer(const ListedWindow&)>;

// The window at `at` among `windows` (front to back), starting at the window `hit` names when it is
// listed; `alsoCounts` lets another app's window off the movable layers count; `ask` is called at
// most once per window and for windows of at most `mostAppsAsked` applications.
Found find(Point at, const std::vector<ListedWindow>& windows, std::optional<std::uint32_t> hit, std::int32_t ownPID,
           Size smallest, const Test& alsoCounts, const Test& ownIsMovable, const Test& isOverlay, const Ask& ask);

}  // namespace ulv::WindowAtPoint
