// Dulmere's application delegate: the launch steps of a tool app in the shading app's order, the
// status item and its menu, the answers to the hub's commands, and the quit that rolls every window
// down before the app goes.
#pragma once

#include "FennicKit/App/Features.h"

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

    // The status menu filled afresh: the permission item while it is missing, the features' items and
    // the footer.
    void fill(QMenu& menu);

private:
    ControlListener::Actions actions(AppLife::ToolApp::Shell& shell);
    void launching(ControlListener::Actions& actions);
    void launched(AppLife::ToolApp::Shell& shell);
    void publish();

    std::unique_ptr<Features> features_;
    AppMenus menus_{[this](QMenu& menu) { fill(menu); }, "macwindow", "\u25A3"};
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv
