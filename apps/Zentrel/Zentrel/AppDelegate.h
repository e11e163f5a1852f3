// Brellide's application delegate: the launch steps of a tool app, the controller started once
// Accessibility is granted, its tour, the status item with its menu, and the answers to the hub.
#pragma once

#include "ZentrelKit/Controller/Controller.h"

#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/ControlListener.h"
#include "CommonKit/Ui/Menus/AppMenus.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QMenu>

#include <memory>

namespace ulv {

class TourPlayer;

namespace zentrel {

class AppDelegate {
public:
    AppDelegate() = default;
    ~AppDelegate();

    AppLife::ToolApp toolApp();
    // The status menu filled afresh: the Accessibility item while it is missing, then the footer.
    void fill(QMenu& menu);

private:
    ControlListener::Actions actions();
    void launching(ControlListener::Actions& actions);
    void launched(AppLife::ToolApp::Shell& shell);
    void publish();

    std::unique_ptr<Controller> controller_;
    AppMenus menus_{[this](QMenu& menu) { fill(menu); }, SettingsWindowController::fallbackSymbol, "\u25A2"};
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    bool grantedAtLaunch_ = false;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace zentrel
}  // namespace ulv
