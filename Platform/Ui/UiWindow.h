// What the toolkit cannot ask the window manager for the program's own windows: to be left out of
// taskbars and pagers.
#pragma once

#include <cstdint>

namespace ulv::UiWindow {

// Adds "skip taskbar" and "skip pager" to the window's states, keeping the states already set.
// For a window that is not shown yet: the window manager reads them when the window is shown, and
// drops them when it is hidden again, so they are asked before every showing. Waits until the
// server has carried it out; false without a display, or when it failed or did not answer in time.
bool skipTaskbarAndPager(std::uint32_t window);

}  // namespace ulv::UiWindow
