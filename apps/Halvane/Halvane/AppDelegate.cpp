// Pellinor's launch steps, status menu and fixed answers for the hub.
#include "AppDelegate.h"

#include "CommonKit/Ui/StatusItem.h"
#include "CommonKit/Ui/StatusMenu.h"
#include "Platform/MainLoop/MainThread.h"

#include <QSystemTrayIcon>

namespace ulv {

AppDelegate::~AppDelegate() { self_.drop(); }

AppLife::ToolApp AppDelegate::toolApp() {
    AppLife::ToolApp app;
    app.actions = [this](AppLife::ToolApp::Shell&) { return actions(); };
    app.reopen = [this](AppLife::ToolApp::Shell&) { settings_->show(); };
    app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions&) { launching(); };
    app.ended = [this] {
        statusItem_.reset();
        statusMenu_.reset();
        hubMenu_.reset();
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
        if (!d) return nullptr;
        if (!d->hubMenu_) d->hubMenu_ = std::make_unique<QMenu>();
        d->fill(*d->hubMenu_);
        return d->hubMenu_.get();
    };
    return a;
}

void AppDelegate::launching() {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    statusMenu_ = std::make_unique<QMenu>();
    auto weak = self_.weak();
    QObject::connect(statusMenu_.get(), &QMenu::aboutToShow, statusMenu_.get(), [weak] {
        if (auto* d = weak.lock()) d->fill(*d->statusMenu_);
    });
    fill(*statusMenu_);
    statusItem_ = MenuBar::item(statusMenu_.get(), SettingsWindowController::fallbackSymbol, "\u25C9");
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
