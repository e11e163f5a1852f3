// Pellinor's launch steps, status menu and fixed answers for the hub.
#include "AppDelegate.h"

#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv {

AppDelegate::~AppDelegate() { self_.drop(); }

AppLife::ToolApp AppDelegate::toolApp() {
    AppLife::ToolApp app;
    app.actions = [this](AppLife::ToolApp::Shell&) { return actions(); };
    app.reopen = [this](AppLife::ToolApp::Shell&) { settings_->show(); };
    app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions&) { launching(); };
    app.ended = [this] {
        menus_.end();
        settings_.reset();
    };
    return app;
}

ControlListener::Actions AppDelegate::actions() {
    auto weak = self_.weak();
    ControlListener::Actions a;
    // Nothing to switch: the app stays on whatever the hub asks.
    a.isEnabled = [] { return true; };
    a.setEnabled = [](bool) {};
    a.showSettings = [weak] {
        if (auto* d = weak.lock(); d && d->settings_) d->settings_->show();
    };
    // The stored setting is already written; the status item follows the common rule.
    a.setIconHidden = [](bool) { MenuBar::showOrHide(); };
    AppLife::answerWithoutShortcutsOrPermissions(a);
    a.menu = [weak]() -> QMenu* {
        auto* d = weak.lock();
        return d ? d->menus_.hubMenu() : nullptr;
    };
    return a;
}

void AppDelegate::launching() {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    menus_.launch();
}

void AppDelegate::fill(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    auto weak = self_.weak();
    MenuBar::addFooter(menu, [weak] {
        if (auto* d = weak.lock(); d && d->settings_) d->settings_->show();
    });
}

}  // namespace ulv
