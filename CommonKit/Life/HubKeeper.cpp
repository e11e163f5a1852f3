// The hub keeper's rule applied to what the bus and the running processes say about the hub.
#include "CommonKit/Life/HubKeeper.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/HubRestart.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/SuiteLaunch.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "CommonKit/Notices/Workspace.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <variant>

namespace ulv {

namespace {

// Within this many seconds of the power-off notice the hub is left stopped.
constexpr double leavingWindow = 300;

bool isRelease() { return Suite::ownFlavor() == Suite::Flavor::release; }

Subscription observeOn(NotificationCenter& center, const std::string& name, std::function<void()> handler) {
    return center.onMain(name, std::nullopt, [handler](const Notification&) { handler(); });
}

}  // namespace

HubKeeper::Seams HubKeeper::Seams::live(const std::string& hub) {
    Seams seams;
    seams.runningHubs = [hub] {
        std::set<std::int32_t> pids;
        for (const auto& app : Processes::runningApps())
            if (!app.terminated && app.bundleIdentifier == hub) pids.insert(app.identity.pid);
        return pids;
    };
    seams.openHub = [hub] {
        // The hub's checked bundle in the applications folders (the hub beside its apps folder).
        auto bundle = InstalledApps::bundle(hub);
        if (!bundle) return false;
        auto started = SuiteLaunch::start(*bundle, hub);
        if (const auto* problem = std::get_if<std::string>(&started)) {
            log(LogMessage(std::string(Suite::hubName), " could not be started again: ", privately(*problem)));
            return false;
        }
        return true;
    };
    seams.after = [](double delay, std::function<void()> action) {
        QTimer::singleShot(std::chrono::milliseconds(static_cast<long long>(delay * 1000)),
                           QCoreApplication::instance(), action);
    };
    seams.now = [] { return Uptime::now(); };
    seams.watchHubs = [hub](std::function<void()> handler) { return HubPresence::watch(std::move(handler), hub); };
    seams.hearQuitting = [hub](std::function<void()> handler) {
        return observeOn(NotificationCenter::distributed(), ControlProtocol::quittingChannel(hub), handler);
    };
    seams.hearPowerOff = [](std::function<void()> handler) {
        return observeOn(Workspace::notificationCenter(), Workspace::willPowerOff, handler);
    };
    return seams;
}

HubKeeper::HubKeeper() : HubKeeper(Seams::live(), isRelease()) {}

HubKeeper::HubKeeper(Seams seams, bool release)
    : seams_(std::move(seams)), release_(release) {}

HubKeeper::~HubKeeper() { self_.drop(); }

bool HubKeeper::startHubWithApp() {
    auto seams = Seams::live();
    return startHubWith(seams, isRelease(), AppInfo::bundleID() == Suite::hub());
}

bool HubKeeper::startHubWith(Seams& seams, bool release, bool isHub) {
    if (!release || isHub) return false;
    if (!seams.runningHubs().empty()) return false;
    if (!seams.openHub()) return false;
    log(LogMessage(std::string(Suite::hubName), " was not running: started with this app"));
    return true;
}

void HubKeeper::start() {
    MainThread::assertOn();
    if (!release_ || started_) return;
    started_ = true;
    hubs_ = seams_.runningHubs();
    auto weak = self_.weak();
    quittingObserver_ = seams_.hearQuitting([weak] {
        if (auto* self = weak.lock()) self->saidQuitting_ = self->seams_.now();
    });
    powerOffObserver_ = seams_.hearPowerOff([weak] {
        if (auto* self = weak.lock()) self->heardLeavingAt_ = self->seams_.now();
    });
    watch_ = seams_.watchHubs([weak] {
        if (auto* self = weak.lock()) self->look();
    });
}

void HubKeeper::look() {
    auto current = seams_.runningHubs();
    if (hubs_.empty()) {
        hubs_ = current;
        return;
    }
    hubs_ = current;
    if (!current.empty()) return;
    Uptime ended = seams_.now();
    seams_.after(HubRestart::noticeGrace, [weak = self_.weak(), ended] {
        if (auto* self = weak.lock()) self->decide(ended);
    });
}

void HubKeeper::decide(Uptime ended) {
    if (!seams_.runningHubs().empty()) return;
    Uptime now = seams_.now();
    bool leaving = heardLeavingAt_ && seams_.now().since(*heardLeavingAt_) < leavingWindow;
    if (HubRestart::restarts(saidQuitting_, ended, leaving, lastRestart_, now)) {
        if (!seams_.openHub()) return;
        lastRestart_ = now;
        ++restarts_;
        log(LogMessage(std::string(Suite::hubName), " went without quitting: started again, to start this app again should it crash"));
        return;
    }
    if (leaving) return;
    if (saidQuitting_ && *saidQuitting_ >= ended.adding(-HubRestart::quittingWindow))
        return;
    log(LogMessage(std::string(Suite::hubName), " went without quitting again within a minute of being started: left for the user"));
}

namespace HubPresence {

bool isRunning(const std::string& hub) {
    MainThread::assertOn();
    if (AppInfo::bundleID() == hub) return false;
    // A hub lets go of its bus name as its process ends, before /proc shows the process gone, so the
    // bus answers right when a watcher of the name is told of the change.
    if (Notices::available()) return BusName::isClaimed(hub);
    for (const auto& app : Processes::runningApps())
        if (!app.terminated && app.bundleIdentifier == hub) return true;
    return false;
}

Subscription watch(std::function<void()> handler, const std::string& hub) {
    auto watcher = std::make_shared<BusName::Watcher>(hub, [handler](bool) { handler(); });
    return Subscription([watcher]() mutable { watcher.reset(); });
}

}  // namespace HubPresence

}  // namespace ulv
