// What lies under a left press for the click decision of `ShadeClick::decide`, found on the click
// watcher's thread while the press is held: the window search over the window list, front to back,
// and the test builds' line of what it found.
#pragma once

#include "ShadingCore/Decide/ShadeClick.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::ClickSearch {

// The window under `at` (screen coordinates, top-left) among `listed`, the search beginning at `hit`,
// the window the event names under the pointer. This app's windows are `ownPID`'s; its overlays are
// looked through; another app's window off the ordinary layer counts only when its process
// `rollsItself`.
ShadeClick::Under under(Point at, std::optional<std::uint32_t> hit, const std::vector<ListedWindow>& listed,
                        std::int32_t ownPID, const std::function<bool(std::uint32_t window)>& isOverlay,
                        const std::function<bool(std::int32_t pid)>& rollsItself);

std::string found(const ShadeClick::Under& under);
std::string testLine(Point at, std::optional<std::uint32_t> hit, bool canShade, const ShadeClick::Under& under);

}  // namespace ulv::ClickSearch
