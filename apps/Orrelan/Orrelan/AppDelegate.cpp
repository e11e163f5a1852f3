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

std::unique_ptr<orrelan::Controller> AppDelegate::makeCore() {
    return std::make_unique<orrelan::Controller>(UserDefaultsStore::standard(), orrelan::Controller::Seams::live());
}

void AppDelegate::answer(ControlListener::Actions& a) {
    auto weak = self_.weak();
    answerSwitchAndSettings(a);
    a.setIconHidden = [weak](bool hidden) {
        auto* d = weak.lock();
        if (!d) return;
        if (auto* item = d->menus_.item()) item->setVisible(!hidden);
    };
    a.permissions = [weak] {
        auto* d = weak.lock();
        return d && d->core_ ? d->core_->permissions() : std::string("ok");
    };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d && d->core_ ? d->core_->keys() : std::vector<SuiteKeys::Entry>{};
    };
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d || !d->core_) return std::string(Suite::name(Suite::App::orrelan)) + " is quitting.";
        return d->core_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = [weak]() -> std::optional<bool> {
        auto* d = weak.lock();
        if (!d || !d->core_) return std::nullopt;
        return d->core_->canPicture();
    };
    a.screenRecordingAsked = [weak] {
        auto* d = weak.lock();
        return d && d->core_ && d->core_->allowedScreenRecording();
    };
    a.askScreenRecording = [weak] {
        if (auto* d = weak.lock(); d && d->core_) d->core_->allowPicturesAskedByTheHub();
    };
    a.gather = [] {};
}

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    AccessibilityAccess::limitWaits(accessibilityPatience);
    menus_.launch();
    offerTour(orrelan::OrrelanTour::make(*core_), actions);
}

void AppDelegate::launched(AppLife::ToolApp::Shell&) {
    MainThread::assertOn();
    auto weak = self_.weak();
    core_->onChanged = [weak] {
        if (auto* d = weak.lock()) d->publish();
    };
    core_->listenToTests();
    core_->start();
    AccessibilityAccess::noteAtLaunch();
    AccessibilityAccess::watchChanges([weak] {
        if (auto* d = weak.lock()) d->publish();
    });
}

void AppDelegate::fill(QMenu& menu) {
    MenuBar::fillWindowToolMenu(menu, core_ ? core_->statusMenuItems() : std::vector<QAction*>{},
                                showSettingsWhileThere());
}

}  // namespace ulv
