// The program's status item in the desktop's tray, its image, and the rule that hides a tool app's
// item while the hub, which shows the app's menu inside its own, runs and the user asked to hide it.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "Platform/Runtime/Subscription.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QSystemTrayIcon;

namespace ulv::MenuBar {

struct Seams {
    // Whether this program is the hub.
    std::function<bool()> isHub;
    // The setting "hideMenuBarIcon" in the program's own user defaults.
    std::function<bool()> iconHidden;
    std::function<bool()> hubRunning;
    // Calls the handler on the main thread whenever the hub starts or ends, for as long as the caller
    // keeps what it gives.
    std::function<Subscription(std::function<void()>)> watchHub;
    // Whether an application with the hub's bundle identifier is installed.
    std::function<bool()> hubInstalled;

    // The platform's, for the hub of the suite flavor, or another identifier for tests that must
    // not meet programs running under the hub's.
    static Seams live(const std::string& hub = Suite::hub());
};

// The seams the status item and the menu's hub item use; the live ones unless a test gave others.
Seams& seams();

// Whether the main bundle holds "MenuBarIcon.svg" and it loads as an image.
bool hasOwnIcon();

// The bundle's SVG resource of that name, `side` pixels square (drawn at twice the density), else the
// suite's symbol named `fallback`; none when neither exists.
std::optional<QImage> icon(std::string_view named, int side, std::string_view fallback);

// Makes the status item with its menu: the bundle's "MenuBarIcon" at 18, else the fallback symbol,
// else the fallback title drawn as the image; the app's name as its tool tip. The visibility rule
// applies at once and again whenever the hub starts or ends, for the rest of the process. The caller
// keeps the item; this keeps only a weak reference to it.
std::shared_ptr<QSystemTrayIcon> item(QMenu* menu, std::string_view fallbackSymbol, std::string_view fallbackTitle);

// Applies the visibility rule to the item `item` made, changing it only when it differs.
void showOrHide();

// The rule itself, through the seams.
bool shows();

}  // namespace ulv::MenuBar
