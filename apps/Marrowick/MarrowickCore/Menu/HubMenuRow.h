// The shape of each app's entry in the hub's status menu, and the note that follows its name there.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"

#include <optional>
#include <set>
#include <string>

namespace ulv::marrowick {

enum class HubMenuRow {
    settingsWithQuit,  // opens the app's settings, with quitting it as the alternate
    submenu,           // carries a submenu made from the menu the app reported
    launchOrQuit,      // launches the app, or quits it while it is on
};

namespace HubMenuRows {

using Footer = std::set<std::string, std::less<>>;

HubMenuRow kind(bool isOn, const std::optional<MenuSnapshot>& menu, const Footer& footer);
// A top-level item that is no separator, not hidden, and not one of the standard footer items.
bool hasOwnItems(const MenuSnapshot& snapshot, const Footer& footer);
// None for the two plain status lines, "Running" and "Not running"; the line itself otherwise.
std::optional<std::string> note(const std::string& status);

}  // namespace HubMenuRows

}  // namespace ulv::marrowick
