// Status item visibility.
#include "CommonCore/Desktop/MenuBarIcon.h"

namespace ulv::MenuBarIcon {

bool shows(bool hidden, bool isHub, bool hubRunning) { return !(hidden && !isHub && hubRunning); }

}  // namespace ulv::MenuBarIcon
