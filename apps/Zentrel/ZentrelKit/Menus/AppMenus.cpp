// The desktop action's launch carries the app's own startup identifier, so that the window it makes
// is told apart like a launched app's first window.
#include "ZentrelKit/Menus/AppMenus.h"

#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/Launch.h"

namespace ulv::zentrel::AppMenus {

NewWindowRequest pressNewWindow(const RunningApp& app) {
    if (!app.entryID) return NewWindowRequest::noCommand();
    const auto entry = DesktopEntries::byID(*app.entryID);
    if (!entry) return NewWindowRequest::unreachable();
    const DesktopAction* action = entry->action(std::string(newWindowAction));
    if (!action) return NewWindowRequest::noCommand();
    const std::string title = "New Window";
    AppLaunch::Request request{.action = std::string(newWindowAction), .startupID = app.startupID};
    if (std::holds_alternative<std::string>(AppLaunch::launch(*app.entryID, request)))
        return NewWindowRequest::unavailable(title);
    return NewWindowRequest::pressed(title);
}

}  // namespace ulv::zentrel::AppMenus
