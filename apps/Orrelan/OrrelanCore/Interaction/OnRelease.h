// Whether letting go of the shortcut's keys switches to the front window.
#pragma once

namespace ulv::OnRelease {

// Only when the setting is on, the wheel was opened by holding the shortcut, and the user did
// nothing that keeps it open.
inline bool focuses(bool setting, bool openedHeld, bool stayed) { return setting && openedHeld && !stayed; }

}  // namespace ulv::OnRelease
