// The window server's list of windows as records, front to back.
#pragma once

#include "CommonCore/Geometry/ListedWindow.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::WindowList {

// The windows on screen, front to back; desktop elements only when asked for.
std::vector<ListedWindow> onScreen(bool includingDesktop);

// Every window but desktop elements, on screen or not.
std::vector<ListedWindow> all();

// The listed window with that number; none when it is gone.
std::optional<ListedWindow> window(std::uint32_t numbered);

}  // namespace ulv::WindowList
