// Quistel's application delegate: the launch steps of a tool app in the wheel app's order, the status
// item and its menu, and the answers to the hub's commands.
#pragma once

#include "OrrelanKit/Controller/Controller.h"

#include "CommonKit/Life/ToolAppDelegate.h"

#include <QMenu>

#include <memory>

namespace ulv {

class AppDelegate final : public ToolAppDelegate<AppDelegate, orrelan::Controller> {
public:
    AppDelegate() : ToolAppDelegate(std::string(orrelan::SettingsWindowController::fallbackSymbol), "\u25EB") {}

    // The status menu filled afresh: the permission item while it is missing, "Show Quistel" and the
    // footer.
    void fill(QMenu& menu) override;

private:
    std::unique_ptr<orrelan::Controller> makeCore() override;
    void answer(ControlListener::Actions& a) override;
    void launching(ControlListener::Actions& actions) override;
    void launched(AppLife::ToolApp::Shell& shell) override;
};

}  // namespace ulv
