// Ostravel's launch steps, status menu and answers for the hub.
#include "AppDelegate.h"

#include "PivveryKit/Overlay/ScreenOverlay.h"
#include "PivveryKit/Tour/PivveryTour.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv {

AppDelegate::~AppDelegate() { self_.drop(); }

AppLife::ToolApp AppDelegate::toolApp() {
    AppLife::ToolApp app;
    app.actions = [this](AppLife::ToolApp::Shell&) { return actions(); };
    app.reopen = [this](AppLife::ToolApp::Shell&) {
        if (controller_) controller_->showSettings();
    };
    app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions& actions) { launching(actions); };
    app.launched = [this](AppLife::ToolApp::Shell& shell) { launched(shell); };
    app.ended = [this] {
        tour_.reset();
        menus_.end();
        controller_.reset();
    };
    return app;
}

ControlListener::Actions AppDelegate::actions() {
    // The controller is made with the delegate's actions, before the launch steps.
    controller_ = std::make_unique<pivvery::Controller>(UserDefaultsStore::standard(), [](pivvery::Settings& settings) {
        return pivvery::ControllerSeams::live([&settings] { return pivvery::ScreenOverlay::forEveryScreen(settings); });
    });
    auto weak = self_.weak();
    ControlListener::Actions a;
    a.isEnabled = [weak] {
        auto* d = weak.lock();
        return d && d->controller_ ? d->controller_->isOn() : true;
    };
    a.setEnabled = [weak](bool on) {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->setOn(on);
    };
    a.showSettings = [weak] {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->showSettings();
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

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(true);
    menus_.launch();
    auto weak = self_.weak();
    controller_->listenToTests();
    controller_->start();
    tour_ = pivvery::PivveryTour::make(*controller_);
    tour_->onStateChanged = [weak] {
        if (auto* d = weak.lock(); d && d->control_) d->control_->publish();
    };
    controller_->onSettingsChanged = [weak] {
        if (auto* d = weak.lock(); d && d->control_) d->control_->publishSoon();
    };
    actions.tour = tour_;
}

void AppDelegate::launched(AppLife::ToolApp::Shell& shell) {
    control_ = shell.listener;
    log(LogMessage(Launched::line(std::nullopt, "")));
}

void AppDelegate::fill(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    auto weak = self_.weak();
    MenuBar::addFooter(menu, [weak] {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->showSettings();
    });
}

}  // namespace ulv
