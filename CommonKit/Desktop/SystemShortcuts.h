// The desktop's own enabled keyboard shortcuts, as the suite compares them with its own.
#pragma once

#include "CommonCore/Keys/SystemShortcut.h"

#include <vector>

namespace ulv::SystemShortcuts {

// X11 gives no list of the window manager's shortcuts, so none are known: the list is empty.
std::vector<SuiteKeys::SystemShortcut> current();

}  // namespace ulv::SystemShortcuts
