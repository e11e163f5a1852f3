// Ostravel's application delegate: the launch steps of a tool app, the controller and its tour, the
// status item with its menu, and the answers to the hub's commands.
#pragma once

#include "PivveryKit/Controller/Controller.h"

#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/ControlListener.h"
#include "CommonKit/Ui/Menus/AppMenus.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QMenu>

#include <memory>

namespace ulv {

class TourPlayer;

class AppDelegate {
public:
    AppDelegate() = default;
    ~AppDelegate();

    AppLife::ToolApp toolApp();
    // The status menu filled afresh: the controller's items (none) and the footer.
    void fill(QMenu& menu);

private:
    ControlListener::Actions actions();
    void launching(ControlListener::Actions& actions);
    void launched(AppLife::ToolApp::Shell& shell);

    std::unique_ptr<pivvery::Controller> controller_;
    AppMenus menus_{[this](QMenu& menu) { fill(menu); }, std::string(pivvery::SettingsWindowController::fallbackSymbol),
                    "\u25CE"};
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv
