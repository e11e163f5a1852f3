// Quistel's launch steps, status menu and answers for the hub.
#include "AppDelegate.h"

#include "OrrelanKit/Tour/OrrelanTour.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/MainLoop/MainThread.h"

#include <QSystemTrayIcon>

namespace ulv {

namespace {

// Other apps' Accessibility answers wait at most this long.
constexpr float accessibilityPatience = 0.5f;

}  // namespace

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
    controller_ = std::make_unique<orrelan::Controller>(UserDefaultsStore::standard(), orrelan::Controller::Seams::live());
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
    a.setIconHidden = [weak](bool hidden) {
        auto* d = weak.lock();
        if (!d) return;
        if (auto* item = d->menus_.item()) item->setVisible(!hidden);
    };
    a.permissions = [weak] {
        auto* d = weak.lock();
        return d && d->controller_ ? d->controller_->permissions() : std::string("ok");
    };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d && d->controller_ ? d->controller_->keys() : std::vector<SuiteKeys::Entry>{};
    };
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d || !d->controller_) return std::string(Suite::name(Suite::App::orrelan)) + " is quitting.";
        return d->controller_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = [weak]() -> std::optional<bool> {
        auto* d = weak.lock();
        if (!d || !d->controller_) return std::nullopt;
        return d->controller_->canPicture();
    };
    a.screenRecordingAsked = [weak] {
        auto* d = weak.lock();
        return d && d->controller_ && d->controller_->allowedScreenRecording();
    };
    a.askScreenRecording = [weak] {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->allowPicturesAskedByTheHub();
    };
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
    AccessibilityAccess::limitWaits(accessibilityPatience);
    menus_.launch();
    auto weak = self_.weak();
    tour_ = orrelan::OrrelanTour::make(*controller_);
    tour_->onStateChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    actions.tour = tour_;
}

void AppDelegate::launched(AppLife::ToolApp::Shell& shell) {
    MainThread::assertOn();
    control_ = shell.listener;
    auto weak = self_.weak();
    controller_->onChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    controller_->listenToTests();
    controller_->start();
    AccessibilityAccess::noteAtLaunch();
    AccessibilityAccess::watchChanges([weak] {
        if (auto* d = weak.lock()) d->publish();
    });
}

void AppDelegate::publish() {
    if (control_) control_->publish();
}

void AppDelegate::fill(QMenu& menu) {
    auto weak = self_.weak();
    MenuBar::fillWindowToolMenu(menu, controller_ ? controller_->statusMenuItems() : std::vector<QAction*>{}, [weak] {
        if (auto* d = weak.lock(); d && d->controller_) d->controller_->showSettings();
    });
}

}  // namespace ulv
