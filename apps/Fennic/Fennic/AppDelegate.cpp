// The shading app's launch steps, status menu and actions for the hub.
#include "AppDelegate.h"

#include "FennicKit/Tour/FennicTour.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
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
    const bool test = TestHook::isTestBuild();
    app.keepsHub = !test;
    app.listens = !test;
    app.actions = [this](AppLife::ToolApp::Shell& shell) { return actions(shell); };
    app.reopen = [this](AppLife::ToolApp::Shell&) {
        if (features_) features_->showSettings();
    };
    app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions& actions) { launching(actions); };
    app.launched = [this](AppLife::ToolApp::Shell& shell) { launched(shell); };
    app.quitting = [this] {
        if (features_) features_->shutDown();
    };
    app.ended = [this] {
        tour_.reset();
        menus_.end();
        features_.reset();
    };
    return app;
}

ControlListener::Actions AppDelegate::actions(AppLife::ToolApp::Shell&) {
    // The feature set is made with the delegate, before the launch steps.
    features_ = std::make_unique<Features>();
    auto weak = self_.weak();
    ControlListener::Actions a;
    a.isEnabled = [weak] {
        auto* d = weak.lock();
        return d ? d->features_->enabled() : true;
    };
    a.setEnabled = [weak](bool on) {
        if (auto* d = weak.lock()) d->features_->setEnabled(on);
    };
    a.showSettings = [weak] {
        if (auto* d = weak.lock()) d->features_->showSettings();
    };
    a.setIconHidden = [weak](bool hidden) {
        auto* d = weak.lock();
        if (!d) return;
        // As the hub asks, whatever the rule would say now; the rule applies again when the hub starts
        // or ends.
        if (auto* item = d->menus_.item()) item->setVisible(!hidden);
        d->features_->refreshSettings();
    };
    a.permissions = [weak] {
        auto* d = weak.lock();
        if (!d) return std::string("ok");
        return d->features_->missingPermission().value_or("ok");
    };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d ? d->features_->keys() : std::vector<SuiteKeys::Entry>{};
    };
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d) return std::string(Suite::name(Suite::App::fennic)) + " is quitting.";
        return d->features_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = [weak] {
        auto* d = weak.lock();
        return d ? d->features_->mayPictureTheScreen() : std::nullopt;
    };
    a.screenRecordingAsked = [weak] {
        auto* d = weak.lock();
        return d && d->features_->askedForScreenRecording();
    };
    a.askScreenRecording = [weak] {
        if (auto* d = weak.lock()) d->features_->allowScreenRecording();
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
    menus_.launch(!TestHook::isTestBuild());
    auto weak = self_.weak();
    tour_ = FennicTour::make(*features_);
    tour_->onStateChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    actions.tour = tour_;
}

void AppDelegate::launched(AppLife::ToolApp::Shell& shell) {
    MainThread::assertOn();
    control_ = shell.listener;
    auto weak = self_.weak();
    features_->onChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    features_->start();
    publish();
}

void AppDelegate::publish() {
    if (control_) control_->publish();
}

void AppDelegate::fill(QMenu& menu) {
    auto weak = self_.weak();
    MenuBar::fillWindowToolMenu(menu, features_->statusMenuItems(), [weak] {
        if (auto* d = weak.lock()) d->features_->showSettings();
    });
}

}  // namespace ulv
