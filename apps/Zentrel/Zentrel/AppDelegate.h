// Brellide's application delegate: the launch steps of a tool app, the controller started once
// Accessibility is granted, its tour, the status item with its menu, and the answers to the hub.
#pragma once

#include "ZentrelKit/Controller/Controller.h"

#include "CommonKit/Life/ToolAppDelegate.h"

#include <QMenu>

#include <memory>

namespace ulv::zentrel {

class AppDelegate final : public ToolAppDelegate<AppDelegate, Controller> {
public:
    AppDelegate() : ToolAppDelegate(SettingsWindowController::fallbackSymbol, "\u25A2") {}

    // The controller's watches end as the application quits.
    AppLife::ToolApp toolApp();
    // The status menu filled afresh: the Accessibility item while it is missing, then the footer.
    void fill(QMenu& menu) override;

private:
    std::unique_ptr<Controller> makeCore() override;
    void answer(ControlListener::Actions& a) override;
    void launching(ControlListener::Actions& actions) override;
    void launched(AppLife::ToolApp::Shell& shell) override;

    bool grantedAtLaunch_ = false;
};

}  // namespace ulv::zentrel
