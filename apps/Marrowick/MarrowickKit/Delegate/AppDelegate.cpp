// The hub's launch in its fixed order, the start decision, the status menu and the stop.
#include "MarrowickKit/Delegate/AppDelegate.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "MarrowickKit/StatusMenu/NoteStyle.h"
#include "Platform/MainLoop/MainThread.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace ulv::marrowick {

AppDelegate::AppDelegate(HubSettings& settings, Parts parts) : settings_(settings), parts_(std::move(parts)) {}

AppDelegate::~AppDelegate() {
    self_.drop();
    // The windows and the tour let go of the managed apps while these are still whole; the change
    // callback holds the windows too.
    if (apps_) {
        apps_->onChange = nullptr;
        apps_->offersRestart = nullptr;
    }
    hubTour_.reset();
    windows_.reset();
    // The item shows the menu: it goes first.
    statusItem_.reset();
    menu_.reset();
    apps_.reset();
}

Apps& AppDelegate::apps() {
    if (!apps_) apps_ = parts_.makeApps(settings_);
    return *apps_;
}

void AppDelegate::applicationDidFinishLaunching() {
    MainThread::assertOn();
    parts_.trimLog();
    if (parts_.offerMove(settings_.suiteSetUp())) return;
    // Where the hub may not stay, the one-copy check waited for the offer; elsewhere the entry made it.
    if (parts_.reason) parts_.oneCopy();
    parts_.launchServices();

    menu_ = std::make_unique<QMenu>();
    // The apps' notes in the menu's second column, in their colours.
    NoteStyle::apply(*menu_);
    QObject::connect(menu_.get(), &QMenu::aboutToShow, [weak = self_.weak()] {
        if (auto* self = weak.lock()) {
            self->menuWillOpen();
            self->menuNeedsUpdate(*self->menu_);
        }
    });
    statusItem_ = parts_.statusItem(menu_.get());
    parts_.listenForPractice();

    offerAtStart_ = parts_.makeUpdater(apps());
    windows_ = std::make_shared<WindowsPort>(parts_.makeWindows(apps()));
    hubTour_ = parts_.makeTour(apps(), *windows_, [weak = self_.weak()] {
        auto* self = weak.lock();
        return self ? self->menuIconFrame() : std::nullopt;
    });
    apps().use(*hubTour_);
    apps().offersRestart = [weak = self_.weak()](const SuiteSetup::Need& need, const ManagedApp& app,
                                                 std::function<void()> done) {
        auto* self = weak.lock();
        if (self && self->parts_.offerRestart)
            self->parts_.offerRestart(need, app, self->apps(), std::move(done));
        else if (done)
            done();
    };
    apps().onChange = [weak = self_.weak(), windows = windows_] {
        auto* self = weak.lock();
        if (!self) return;
        self->apps().readingOnce([&] {
            if (windows->refreshHub) windows->refreshHub();
            if (windows->refreshKeys) windows->refreshKeys();
        });
    };
    parts_.serveReopen([weak = self_.weak()] {
        if (auto* self = weak.lock()) self->applicationShouldHandleReopen();
    });

    parts_.say(LogMessage(parts_.launchLine()));
    // The apps switched on, setup or the window and the update offer are decided from where the apps
    // are, which is read in the background, as reading the seals may take seconds.
    apps().whenLocated([weak = self_.weak()] {
        if (auto* self = weak.lock()) self->located();
    });
}

void AppDelegate::located() {
    MainThread::assertOn();
    apps().startUp();

    start_ = HubStart::shows(parts_.flavor, settings_.suiteSetUp(), Placement::setsUpHere(parts_.reason),
                             parts_.movedBy.has_value());
    if (start_->setupWaits)
        parts_.say(LogMessage("setup: not shown until ", std::string(Suite::hubName), " is in Applications"));
    const std::function<void()>* show = nullptr;
    if (start_->shows == HubStart::Shows::setup) show = &windows_->showSetup;
    if (start_->shows == HubStart::Shows::window) show = &windows_->showHub;
    if (show && *show) (*show)();
    if (offerAtStart_) offerAtStart_(start_->shows == HubStart::Shows::setup);
    if (reopenWaits_) {
        reopenWaits_ = false;
        applicationShouldHandleReopen();
    }
}

std::optional<Rect> AppDelegate::menuIconFrame() const {
    if (!statusItem_ || !statusItem_->isVisible()) return std::nullopt;
    const QRect frame = statusItem_->geometry();
    if (frame.isEmpty()) return std::nullopt;
    return Rect(frame.x(), frame.y(), frame.width(), frame.height());
}

bool AppDelegate::applicationShouldHandleReopen() {
    MainThread::assertOn();
    // Until start-up, the window would show every app as not installed.
    if (!start_) {
        reopenWaits_ = true;
        return false;
    }
    if (windows_ && windows_->showHub) windows_->showHub();
    return false;
}

void AppDelegate::menuWillOpen() {
    MainThread::assertOn();
    if (hubTour_ && hubTour_->did) hubTour_->did("menu-opened");
}

void AppDelegate::menuNeedsUpdate(QMenu& menu) {
    MainThread::assertOn();
    menu.clear();
    // Until start-up the apps are not yet found: the menu lists none rather than each as not installed.
    if (start_) {
        apps().readingOnce([&] {
            apps().askForReports();
            for (QAction* item : apps().statusMenuItems()) {
                item->setParent(&menu);
                menu.addAction(item);
            }
        });
        menu.addSeparator();
    }
    auto open = [weak = self_.weak()] {
        if (auto* self = weak.lock(); self && self->windows_ && self->windows_->showHub) self->windows_->showHub();
    };
    for (QAction* item : MenuBar::footer(MenuBar::hubSettingsTitle(), MenuBar::offersHubSettings(), open)) {
        item->setParent(&menu);
        menu.addAction(item);
    }
}

void AppDelegate::applicationWillTerminate() {
    MainThread::assertOn();
    apps().hubWillQuit();
    parts_.post(ControlProtocol::quittingChannel(Suite::hub()));
    parts_.stopHangWatch();
}

}  // namespace ulv::marrowick
