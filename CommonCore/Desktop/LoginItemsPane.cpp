// Login items pane path; the separators are U+203A between blanks.
#include "CommonCore/Desktop/LoginItemsPane.h"

#include "CommonCore/Desktop/PlaceNames.h"

namespace ulv::LoginItemsPane {

std::string path(int onMacOS) {
    std::string result = "System Settings \u203A General \u203A ";
    result += onMacOS >= 15 ? "Login Items & Extensions" : "Login Items";
    return PlaceNames::onThisDesktop(result);
}

}  // namespace ulv::LoginItemsPane
