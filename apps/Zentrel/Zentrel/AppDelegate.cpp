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

AppLife::ToolApp AppDelegate::toolApp() {
    auto app = ToolAppDelegate::toolApp();
    shutDownOnQuit(app);
    return app;
}

std::unique_ptr<Controller> AppDelegate::makeCore() {
    return std::make_unique<Controller>(UserDefaultsStore::standard(), ControllerSeams::live());
}

void AppDelegate::answer(ControlListener::Actions& a) {
    auto weak = self_.weak();
    answerSwitchAndSettings(a);
    hideIconByTheRule(a);
    a.permissions = [] { return std::string(AccessibilityAccess::isGranted() ? "ok" : "accessibility"); };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [weak] {
        auto* d = weak.lock();
        return d && d->core_ ? d->core_->keyEntries() : std::vector<SuiteKeys::Entry>{};
    };
    // With the app going, a change cannot be kept: saying it was would tell the hub a lie.
    a.setKeys = [weak](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        auto* d = weak.lock();
        if (!d || !d->core_) return Hold::appName() + " is quitting.";
        return d->core_->setKeys(entry);
    };
    a.askAccess = [] { AccessibilityAccess::request(); };
    a.screenRecording = []() -> std::optional<bool> { return std::nullopt; };
    a.screenRecordingAsked = [] { return false; };
    a.askScreenRecording = [] {};
    a.gather = [] {};
}

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(false);
    AccessibilityAccess::limitWaits(0.5f);
    menus_.launch();
    offerTour(ZentrelTour::make(*core_), actions);
    auto weak = self_.weak();
    core_->whenSettingsChange([weak] {
        if (auto* d = weak.lock()) d->publish();
    });
    KeysRecording::standDown([weak](bool on) {
        if (auto* d = weak.lock(); d && d->core_) d->core_->standDown(on);
    });
    core_->listenToTests();
}

void AppDelegate::launched(AppLife::ToolApp::Shell&) {
    grantedAtLaunch_ = AccessibilityAccess::isGranted();
    AccessibilityAccess::noteAtLaunch();
    log(LogMessage(Launched::line(grantedAtLaunch_, std::string("on=") + (core_->isOn() ? "true" : "false"))));
    auto weak = self_.weak();
    AccessibilityAccess::whenGranted([weak] {
        auto* d = weak.lock();
        if (!d || !d->core_) return;
        d->core_->start();
        if (!d->grantedAtLaunch_) log(LogMessage("accessibility granted; watching the keys"));
        d->publish();
        d->core_->accessChanged();
    });
    AccessibilityAccess::watchChanges([weak] {
        auto* d = weak.lock();
        if (!d || !d->core_) return;
        d->publish();
        d->core_->accessChanged();
        if (AccessibilityAccess::isGranted()) ZentrelTour::accessGiven(d->tour_);
    });
}

void AppDelegate::fill(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    if (!AccessibilityAccess::isGranted()) menu.addAction(AccessibilityAccess::menuItem(&menu));
    if (!menu.isEmpty()) menu.addSeparator();
    MenuBar::addFooter(menu, showSettingsWhileThere());
}

}  // namespace ulv::zentrel
