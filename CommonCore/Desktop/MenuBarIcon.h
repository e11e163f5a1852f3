// Whether a program's status item is visible.
#pragma once

namespace ulv::MenuBarIcon {

// False only for a tool app whose icon the user hid while the hub runs: the hub always shows its
// own, and a hidden tool app's icon comes back while the hub is not there to reach the app.
bool shows(bool hidden, bool isHub, bool hubRunning);

}  // namespace ulv::MenuBarIcon
