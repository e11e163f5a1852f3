// The last items of every status menu (settings, the hub's settings, Quit), the item that opens the
// hub, and the small main menu whose keys work while the program is in front.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace ulv::MenuBar {

inline constexpr std::string_view quitTitle = "Quit";
inline constexpr std::string_view settingsTitle = "Settings\u2026";
std::string_view hubSettingsTitle();

// Whether the status menu offers the hub's settings: never inside the hub, else exactly when the hub
// is installed.
bool offersHubSettings();

// The item that opens the hub; none when not offered. The caller (or its menu) owns it.
QAction* hubSettingsItem(bool offered);

// A plain item with a title and a key equivalent (pressed with the menu shortcut modifier, and
// "Shift+" before it for more), whose action runs.
QAction* plain(std::string_view title, std::function<void()> action, const std::string& keyEquivalent = {});

// In order and without separators: `settingsTitle` (with ",") that runs `open`, the hub's settings
// when `hubSettings`, and "Quit" (with "q"). The caller owns the items.
std::vector<QAction*> footer(std::string_view settingsTitle, bool hubSettings, std::function<void()> open);
// The footer of a tool app's status menu added to the menu, which owns its items: `settingsTitle`
// running `open`, the hub's settings when the hub offers them, and "Quit".
void addFooter(QMenu& menu, std::function<void()> open);
// The whole status menu of a tool app that acts on other apps' windows, filled afresh: the item that
// asks for the Accessibility permission while it is missing, the app's own items (the menu takes
// them), and the footer.
void fillWindowToolMenu(QMenu& menu, const std::vector<QAction*>& items, std::function<void()> open);

// The application's main menu: "Quit <app>", "File" › "Close Window", and with `editing` the "Edit"
// menu. X11 has no menu bar of the application's own, so the menu is kept out of sight and its keys
// work in every window of the program while one is active. Replaces the one installed before.
QMenuBar* installMainMenu(bool editing);

}  // namespace ulv::MenuBar
