// Ostravel's application delegate: the launch steps of a tool app, the controller and its tour, the
// status item with its menu, and the answers to the hub's commands.
#pragma once

#include "PivveryKit/Controller/Controller.h"

#include "CommonKit/Life/ToolAppDelegate.h"

#include <QMenu>

#include <memory>

namespace ulv {

class AppDelegate final : public ToolAppDelegate<AppDelegate, pivvery::Controller> {
public:
    AppDelegate() : ToolAppDelegate(std::string(pivvery::SettingsWindowController::fallbackSymbol), "\u25CE") {}

    // The status menu filled afresh: the controller's items (none) and the footer.
    void fill(QMenu& menu) override;

private:
    std::unique_ptr<pivvery::Controller> makeCore() override;
    void answer(ControlListener::Actions& a) override;
    void launching(ControlListener::Actions& actions) override;
    void launched(AppLife::ToolApp::Shell& shell) override;
};

}  // namespace ulv
