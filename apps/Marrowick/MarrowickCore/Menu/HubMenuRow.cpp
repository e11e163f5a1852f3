// Hub menu rows.
#include "MarrowickCore/Menu/HubMenuRow.h"

#include <algorithm>

namespace ulv::marrowick::HubMenuRows {

HubMenuRow kind(bool isOn, const std::optional<MenuSnapshot>& menu, const Footer& footer) {
    if (!isOn || !menu) return HubMenuRow::launchOrQuit;
    return hasOwnItems(*menu, footer) ? HubMenuRow::submenu : HubMenuRow::settingsWithQuit;
}

bool hasOwnItems(const MenuSnapshot& snapshot, const Footer& footer) {
    return std::any_of(snapshot.items.begin(), snapshot.items.end(), [&](const MenuSnapshot::Item& item) {
        return !item.separator && !item.hidden && !footer.contains(item.title);
    });
}

std::optional<std::string> note(const std::string& status) {
    if (status == "Running" || status == "Not running") return std::nullopt;
    return status;
}

}  // namespace ulv::marrowick::HubMenuRows
