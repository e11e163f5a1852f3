// The window server's list of windows: records under the "kCGWindow…" keys, front to back.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::WindowServer {

// Options of a list, as bits.
inline constexpr std::uint32_t optionAll = 0;
inline constexpr std::uint32_t optionOnScreenOnly = 1;
inline constexpr std::uint32_t excludeDesktopElements = 16;

// Managed windows front to back, with the mapped pop-ups (menus, tooltips) in front of them;
// none when there is no display or it did not answer in time.
std::optional<Plist::Array> copyWindowInfo(std::uint32_t options);

// The records of the given windows, in the order asked, leaving out those that do not exist.
std::optional<Plist::Array> descriptionsOf(const std::vector<std::uint32_t>& windows);

// The number of the window a click at the point (root coordinates) would reach, as the list names
// windows; none over the bare desktop, without a display or when it did not answer in time.
std::optional<std::uint32_t> windowAt(double x, double y);

// Whether a window manager that follows the desktop conventions runs on the display.
bool managerRuns();

// The depth of the window manager's decoration above the window (its frame's top extent, the title
// bar where there is one); none when the window is gone or the server did not answer in time.
std::optional<double> frameTop(std::uint32_t window);

}  // namespace ulv::WindowServer
