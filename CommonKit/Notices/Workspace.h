// The workspace's notification center: the system's word on sleep, power-off, the user's session,
// the screen lock and the screen saver, as notifications of a local center on the main thread.
#pragma once

#include "CommonKit/Notices/NotificationCenter.h"

namespace ulv::Workspace {

inline constexpr const char* willSleep = "workspace.willSleep";
inline constexpr const char* didWake = "workspace.didWake";
inline constexpr const char* willPowerOff = "workspace.willPowerOff";
inline constexpr const char* sessionDidResignActive = "workspace.sessionDidResignActive";
inline constexpr const char* sessionDidBecomeActive = "workspace.sessionDidBecomeActive";
inline constexpr const char* screenIsLocked = "workspace.screenIsLocked";
inline constexpr const char* screenIsUnlocked = "workspace.screenIsUnlocked";
inline constexpr const char* screenSaverDidStart = "workspace.screenSaverDidStart";
inline constexpr const char* screenSaverDidStop = "workspace.screenSaverDidStop";
// The display's own sleep: X servers tell it to no one, so nothing posts these.
inline constexpr const char* screensDidSleep = "workspace.screensDidSleep";
inline constexpr const char* screensDidWake = "workspace.screensDidWake";
// An application came to the front; the user info's "bundleIdentifier" names it.
inline constexpr const char* didActivateApplication = "workspace.didActivateApplication";

// Main thread only. The first call starts watching the system; where a bus or service is missing,
// one sentence says so in the log and that part stays silent.
NotificationCenter& notificationCenter();

}  // namespace ulv::Workspace
