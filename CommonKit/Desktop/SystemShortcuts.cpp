// No desktop shortcut list on X11: the window manager keeps its bindings to itself.
#include "CommonKit/Desktop/SystemShortcuts.h"

namespace ulv::SystemShortcuts {

std::vector<SuiteKeys::SystemShortcut> current() { return SuiteKeys::SystemShortcut::cleaned({}); }

}  // namespace ulv::SystemShortcuts
