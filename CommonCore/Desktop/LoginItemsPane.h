// Where the settings pane for login items is, as the user is told to find it.
#pragma once

#include <string>

namespace ulv::LoginItemsPane {

// "System Settings › General › Login Items", or "… › Login Items & Extensions" from major version 15,
// its places named as they are here.
std::string path(int onMacOS);

}  // namespace ulv::LoginItemsPane
