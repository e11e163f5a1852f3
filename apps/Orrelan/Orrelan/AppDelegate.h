// Quistel's application delegate: the launch steps of a tool app in the wheel app's order, the status
// item and its menu, and the answers to the hub's commands.
#pragma once

#include "OrrelanKit/Controller/Controller.h"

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

    // What the tool apps' common life takes from this app.
    AppLife::ToolApp toolApp();

    // The status menu filled afresh: the permission item while it is missing, "Show Quistel" and the
    // footer.
    void fill(QMenu& menu);

private:
    ControlListener::Actions actions();
    void launching(ControlListener::Actions& actions);
    void launched(AppLife::ToolApp::Shell& shell);
    void publish();

    std::unique_ptr<orrelan::Controller> controller_;
    AppMenus menus_{[this](QMenu& menu) { fill(menu); }, std::string(orrelan::SettingsWindowController::fallbackSymbol),
                    "\u25EB"};
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv
