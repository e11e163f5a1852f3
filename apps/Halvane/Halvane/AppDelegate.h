// Pellinor's application delegate: the launch steps of a tool app, the status item with its menu of
// the common footer, and the fixed answers to the hub's commands of an app with nothing to switch.
#pragma once

#include "HalvaneKit/Settings/SettingsWindow.h"

#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/ControlListener.h"
#include "CommonKit/Ui/Menus/AppMenus.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QMenu>

#include <memory>

namespace ulv {

class AppDelegate {
public:
    AppDelegate() = default;
    ~AppDelegate();

    // What the tool apps' common life takes from this app.
    AppLife::ToolApp toolApp();

    // The status menu filled afresh: the footer and nothing else.
    void fill(QMenu& menu);

private:
    ControlListener::Actions actions();
    void launching();

    std::unique_ptr<SettingsWindowController> settings_ = std::make_unique<SettingsWindowController>();
    AppMenus menus_{[this](QMenu& menu) { fill(menu); }, std::string(SettingsWindowController::fallbackSymbol), "\u25C9"};
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv
