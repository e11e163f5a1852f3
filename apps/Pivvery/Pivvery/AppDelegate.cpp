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

std::unique_ptr<pivvery::Controller> AppDelegate::makeCore() {
    return std::make_unique<pivvery::Controller>(UserDefaultsStore::standard(), [](pivvery::Settings& settings) {
        return pivvery::ControllerSeams::live([&settings] { return pivvery::ScreenOverlay::forEveryScreen(settings); });
    });
}

void AppDelegate::answer(ControlListener::Actions& a) {
    answerSwitchAndSettings(a);
    hideIconByTheRule(a);
    AppLife::answerWithoutShortcutsOrPermissions(a);
}

void AppDelegate::launching(ControlListener::Actions& actions) {
    MainThread::assertOn();
    MenuBar::installMainMenu(true);
    menus_.launch();
    auto weak = self_.weak();
    core_->listenToTests();
    core_->start();
    offerTour(pivvery::PivveryTour::make(*core_), actions);
    core_->onSettingsChanged = [weak] {
        if (auto* d = weak.lock(); d && d->control_) d->control_->publishSoon();
    };
}

void AppDelegate::launched(AppLife::ToolApp::Shell&) {
    log(LogMessage(Launched::line(std::nullopt, "")));
}

void AppDelegate::fill(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    MenuBar::addFooter(menu, showSettingsWhileThere());
}

}  // namespace ulv
