// Ostravel's application delegate: the launch steps of a tool app, the controller and its tour, the
// status item with its menu, and the answers to the hub's commands.
#pragma once

#include "PivveryKit/Controller/Controller.h"

#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/ControlListener.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QMenu>

#include <memory>

class QSystemTrayIcon;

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
    std::unique_ptr<QMenu> statusMenu_;
    std::unique_ptr<QMenu> hubMenu_;
    std::shared_ptr<QSystemTrayIcon> statusItem_;
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv
