// The permission's process-wide state: the seams, the asked flag, the waiting work and two polls.
#include "CommonKit/Desktop/AccessibilityAccess.h"

#include "CommonCore/Desktop/AccessAsking.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Runtime/ProcessWide.h"

#include <memory>
#include <vector>

namespace ulv::AccessibilityAccess {

namespace {

constexpr double grantPoll = 1;
constexpr double changePoll = 2;

struct State {
    Seams seams = Seams::live();
    bool askedThisRun = false;
    std::vector<std::function<void()>> waiting;
    std::unique_ptr<Timer> grantTimer;
    std::unique_ptr<Timer> changeTimer;
    bool lastSeen = false;
    std::function<void()> changed;
};

// Never torn down, so no timer outlives the loop it belongs to.
State& state() {
    static ProcessWide<State> one;
    return *one;
}

void changeTick() {
    MainThread::assertOn();
    State& s = state();
    const bool now = isGranted();
    if (now == s.lastSeen) return;
    s.lastSeen = now;
    log(LogMessage(now ? "accessibility given" : "accessibility taken away"));
    // The closure may start a new watch, which replaces this one's timer.
    auto changed = s.changed;
    if (changed) changed();
}

void grantTick() {
    MainThread::assertOn();
    State& s = state();
    if (!isGranted()) return;
    s.grantTimer.reset();
    auto work = std::move(s.waiting);
    s.waiting.clear();
    log(LogMessage("accessibility granted"));
    for (auto& w : work) w();
}

}  // namespace

Seams Seams::live() {
    return Seams{
        [] { return WindowServer::managerRuns(); },
        // X11 has no question of its own to ask the user: the answer is the state as it is.
        [] { return WindowServer::managerRuns(); },
        // Nor a page where the permission is given.
        [] {},
    };
}

void use(Seams seams) {
    MainThread::assertOn();
    State& s = state();
    s.seams = std::move(seams);
    s.askedThisRun = false;
    s.waiting.clear();
    s.grantTimer.reset();
    s.changeTimer.reset();
    s.changed = nullptr;
    s.lastSeen = false;
}

bool isGranted() {
    const auto& trusted = state().seams.isTrusted;
    return trusted && trusted();
}

bool ask() {
    const auto& prompt = state().seams.prompt;
    return prompt && prompt();
}

void openSettings() {
    const auto& open = state().seams.openSettings;
    if (open) open();
}

void request() {
    MainThread::assertOn();
    State& s = state();
    const bool askedBefore = s.askedThisRun;
    s.askedThisRun = true;
    const bool granted = ask();
    if (AccessAsking::opensSettings(askedBefore, granted)) openSettings();
}

void watchChanges(std::function<void()> changed) {
    MainThread::assertOn();
    State& s = state();
    s.lastSeen = isGranted();
    s.changed = std::move(changed);
    s.changeTimer = Timer::onMain(changePoll, true, std::nullopt, [](Timer&) { changeTick(); });
}

void whenGranted(std::function<void()> work) {
    MainThread::assertOn();
    if (isGranted()) {
        work();
        return;
    }
    State& s = state();
    s.waiting.push_back(std::move(work));
    if (!s.grantTimer) s.grantTimer = Timer::onMain(grantPoll, true, std::nullopt, [](Timer&) { grantTick(); });
}

void limitWaits(float seconds) {
    AXUIElement system = AX::createSystemWide();
    AX::setMessagingTimeout(system, seconds);
}

ActionItem* menuItem(QObject* parent) { return new ActionItem(menuTitle, "", [] { sayAndAsk(); }, parent); }

void sayAndAsk() {
    MainThread::assertOn();
    const std::string& app = AppInfo::name();
    AccessRequest::show(app, AccessAsking::accessibilityLine(app), nullptr, "Allow\u2026", "Not Now",
                        [] { request(); }, [] {});
}

std::string launchNote() {
    return std::string("no Accessibility: asked for from the menu's line, or ") + std::string(Suite::hubName) +
           "'s Set Up Permissions\u2026";
}

void noteAtLaunch() {
    if (!isGranted()) log(LogMessage(launchNote()));
}

}  // namespace ulv::AccessibilityAccess
