// Brellide's launch steps, status menu and answers for the hub.
#include "AppDelegate.h"

#include "ZentrelKit/Tour/ZentrelTour.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::zentrel {

AppDelegate::~AppDelegate() { self_.drop(); }

AppLife::ToolApp AppDelegate::toolApp() {
    AppLife::ToolApp app;
    app.actions = [this](AppLife::ToolApp::Shell&) { return actions(); };
    app.reopen = [this](AppLife::ToolApp::Shell&) {
        if (controller_) controller_->showSettings();
    };
    app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions& actions) { launching(actions); };
    app.launched = [this](AppLife::ToolApp::Shell& shell) { launched(shell); };
    app.quitting = [this] {
        if (controller_) controller_->shutDown();
    };
    app.ended = [this] {
        tour_.reset();
        menus_.end();
        controller_.reset();
    };
    return app;
}

void AppDelegate::publish() {
    if (control_) control_->publish();
}

ControlListener::Actions AppDelegate::actions() {
    controller_ = std::make_unique<Controller>(UserDefaultsStore::standard(), ControllerSeams::live());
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
    a.permissions = [] { return std::string(AccessibilityAccess::isGranted() ? "ok" : "accessibility"); };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d && d->controller_ ? d->controller_->keyEntries() : std::vector<SuiteKeys::Entry>{};
    };
    // With the app going, a change cannot be kept: saying it was would tell the hub a lie.
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d || !d->controller_) return Hold::appName() + " is quitting.";
        return d->controller_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = []() -> std::optional<bool> { return std::nullopt; };
    a.screenRecordingAsked = [] { return false; };
    a.askScreenRecording = [] {};
    a.menu = [weak]() -> QMenu* {
        auto* d = weak.lock();
        return d ? d->menus_.hubMenu() : nullptr;
    };
    a.gather = [] {};
    return a;
}

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    AccessibilityAccess::limitWaits(0.5f);
    menus_.launch();
    auto weak = self_.weak();
    tour_ = ZentrelTour::make(*controller_);
    tour_->onStateChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    actions.tour = tour_;
    controller_->whenSettingsChange([weak] {
        if (auto* d = weak.lock()) d->publish();
    });
    KeysRecording::standDown([weak](bool on) {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->standDown(on);
    });
    controller_->listenToTests();
}

void AppDelegate::launched(AppLife::ToolApp::Shell& shell) {
    control_ = shell.listener;
    grantedAtLaunch_ = AccessibilityAccess::isGranted();
    AccessibilityAccess::noteAtLaunch();
    log(LogMessage(Launched::line(grantedAtLaunch_, std::string("on=") + (controller_->isOn() ? "true" : "false"))));
    auto weak = self_.weak();
    AccessibilityAccess::whenGranted([weak] {
        auto* d = weak.lock();
        if (!d || !d->controller_) return;
        d->controller_->start();
        if (!d->grantedAtLaunch_) log(LogMessage("accessibility granted; watching the keys"));
        d->publish();
        d->controller_->accessChanged();
    });
    AccessibilityAccess::watchChanges([weak] {
        auto* d = weak.lock();
        if (!d || !d->controller_) return;
        d->publish();
        d->controller_->accessChanged();
        if (AccessibilityAccess::isGranted()) ZentrelTour::accessGiven(d->tour_);
    });
}

void AppDelegate::fill(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    if (!AccessibilityAccess::isGranted()) menu.addAction(AccessibilityAccess::menuItem(&menu));
    if (!menu.isEmpty()) menu.addSeparator();
    auto weak = self_.weak();
    MenuBar::addFooter(menu, [weak] {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->showSettings();
    });
}

}  // namespace ulv::zentrel
