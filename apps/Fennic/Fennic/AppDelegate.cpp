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

AppLife::ToolApp AppDelegate::toolApp() {
    auto app = ToolAppDelegate::toolApp();
    const bool test = TestHook::isTestBuild();
    app.keepsHub = !test;
    app.listens = !test;
    shutDownOnQuit(app);
    return app;
}

std::unique_ptr<Features> AppDelegate::makeCore() { return std::make_unique<Features>(); }

void AppDelegate::answer(ControlListener::Actions& a) {
    auto weak = self_.weak();
    a.isEnabled = [weak] {
        auto* d = weak.lock();
        return d ? d->core_->enabled() : true;
    };
    a.setEnabled = [weak](bool on) {
        if (auto* d = weak.lock()) d->core_->setEnabled(on);
    };
    a.showSettings = [weak] {
        if (auto* d = weak.lock()) d->core_->showSettings();
    };
    a.setIconHidden = [weak](bool hidden) {
        auto* d = weak.lock();
        if (!d) return;
        // As the hub asks, whatever the rule would say now; the rule applies again when the hub starts
        // or ends.
        if (auto* item = d->menus_.item()) item->setVisible(!hidden);
        d->core_->refreshSettings();
    };
    a.permissions = [weak] {
        auto* d = weak.lock();
        if (!d) return std::string("ok");
        return d->core_->missingPermission().value_or("ok");
    };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d ? d->core_->keys() : std::vector<SuiteKeys::Entry>{};
    };
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d) return std::string(Suite::name(Suite::App::fennic)) + " is quitting.";
        return d->core_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = [weak] {
        auto* d = weak.lock();
        return d ? d->core_->mayPictureTheScreen() : std::nullopt;
    };
    a.screenRecordingAsked = [weak] {
        auto* d = weak.lock();
        return d && d->core_->askedForScreenRecording();
    };
    a.askScreenRecording = [weak] {
        if (auto* d = weak.lock()) d->core_->allowScreenRecording();
    };
    a.gather = [] {};
}

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    AccessibilityAccess::limitWaits(accessibilityPatience);
    menus_.launch(!TestHook::isTestBuild());
    offerTour(FennicTour::make(*core_), actions);
}

void AppDelegate::launched(AppLife::ToolApp::Shell&) {
    MainThread::assertOn();
    auto weak = self_.weak();
    core_->onChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    core_->start();
    publish();
}

void AppDelegate::fill(QMenu& menu) {
    auto weak = self_.weak();
    MenuBar::fillWindowToolMenu(menu, core_->statusMenuItems(), [weak] {
        if (auto* d = weak.lock()) d->core_->showSettings();
    });
}

}  // namespace ulv
