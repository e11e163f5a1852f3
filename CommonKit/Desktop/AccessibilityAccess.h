// The permission to act on other applications' windows: whether it is granted, asking for it,
// watching it change, running work once it is granted, the process-wide wait for other
// applications, the status-menu item that asks for it and the launch note. On X11 it is granted
// while there is a display with a window manager that follows the desktop conventions; there is
// no system prompt and no settings page, so asking changes nothing there.
#pragma once

#include <functional>
#include <string>

class QObject;

namespace ulv {

class ActionItem;

namespace AccessibilityAccess {

// What the platform does for the permission.
struct Seams {
    std::function<bool()> isTrusted;     // whether the permission is granted now
    std::function<bool()> prompt;        // the system's own question; gives whether it is granted
    std::function<void()> openSettings;  // the system's settings page for the permission

    // Granted with a display and a desktop-conventions window manager; no prompt, no page.
    static Seams live();
};

// Puts these seams in place and starts afresh: nothing asked this run, nothing waiting, no watch.
// The live seams are in place until it is called. Main thread.
void use(Seams seams);

bool isGranted();
// The system's question; leaves the asked-this-run flag alone.
bool ask();
void openSettings();
// The answer to Allow…: the question, and on a repeated request while still not granted the
// settings page too. Main thread.
void request();

// Calls `changed` each time the grant changes, looking every 2 s; a later call replaces the watch.
void watchChanges(std::function<void()> changed);
// Runs `work` now when granted, else once the grant comes, looking every 1 s. Main thread.
void whenGranted(std::function<void()> work);

// The most any question to another application may wait, in seconds, where the question sets
// no wait of its own.
void limitWaits(float seconds);

// "⚠︎ Give Permission…", which shows this app's panel. Main thread.
ActionItem* menuItem(QObject* parent = nullptr);
// Shows the panel that says why and asks. Main thread.
void sayAndAsk();

// Logs where the permission can be given, when it is missing.
void noteAtLaunch();

// The texts.
inline constexpr const char* menuTitle = "\u26A0\uFE0E Give Permission\u2026";
std::string launchNote();

}  // namespace AccessibilityAccess
}  // namespace ulv
