// Dulmere's application delegate: the launch steps of a tool app in the shading app's order, the
// status item and its menu, the answers to the hub's commands, and the quit that rolls every window
// down before the app goes.
#pragma once

#include "FennicKit/App/Features.h"

#include "CommonKit/Life/ToolAppDelegate.h"

#include <QMenu>

#include <memory>

namespace ulv {

class AppDelegate final : public ToolAppDelegate<AppDelegate, Features> {
public:
    AppDelegate() : ToolAppDelegate("macwindow", "\u25A3") {}

    // What the tool apps' common life takes from this app: it keeps the hub running, and a test build
    // neither keeps it nor takes its commands.
    AppLife::ToolApp toolApp();

    // The status menu filled afresh: the permission item while it is missing, the features' items and
    // the footer.
    void fill(QMenu& menu) override;

private:
    std::unique_ptr<Features> makeCore() override;
    void answer(ControlListener::Actions& a) override;
    void launching(ControlListener::Actions& actions) override;
    void launched(AppLife::ToolApp::Shell& shell) override;
};

}  // namespace ulv
