// The reasons for being away, each a pair of workspace notifications, and the application in front.
#include "CommonKit/Life/Presence.h"

#include "CommonKit/Notices/Workspace.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Session/SessionWatch.h"

namespace ulv {

namespace {

struct Row {
    const char* begins;
    const char* ends;
    const char* reason;
};

// In this order, each row observed for its beginning and then its end.
const Row rows[] = {
    {Workspace::screensDidSleep, Workspace::screensDidWake, "display"},
    {Workspace::willSleep, Workspace::didWake, "Mac"},
    {Workspace::sessionDidResignActive, Workspace::sessionDidBecomeActive, "session"},
    {Workspace::screenIsLocked, Workspace::screenIsUnlocked, "lock"},
    {Workspace::screenSaverDidStart, Workspace::screenSaverDidStop, "screensaver"},
};

const char* loginWindow = "com.apple.loginwindow";

}  // namespace

const std::map<std::string, std::string>& Presence::awayApps() {
    static const std::map<std::string, std::string> apps = {
        {loginWindow, "loginwindow"},
        {"com.apple.ScreenSaver.Engine", "screensaver"},
    };
    return apps;
}

Presence::Seams Presence::Seams::live() {
    Seams seams;
    seams.center = &Workspace::notificationCenter();
    // The X display manager's greeter runs on a display of its own, so none of its windows can ever
    // cover this one.
    seams.loginWindowCoversDisplay = [] { return false; };
    return seams;
}

Presence::Presence(Handler handler) : Presence(std::move(handler), Seams::live()) {}

Presence::Presence(Handler handler, Seams seams) : handler_(std::move(handler)), seams_(std::move(seams)) {
    MainThread::assertOn();
    NotificationCenter* center = seams_.center;
    if (!center) return;
    for (const Row& row : rows) {
        std::string reason = row.reason;
        observers_.push_back(center->onMain(row.begins, std::nullopt, [this, reason](const Notification&) {
            report(reason, true);
        }));
        observers_.push_back(center->onMain(row.ends, std::nullopt, [this, reason](const Notification&) {
            report(reason, false);
        }));
    }
    observers_.push_back(center->onMain(Workspace::didActivateApplication, std::nullopt,
                                        [this](const Notification& n) { activated(n); }));
}

Presence::~Presence() { stop(); }

void Presence::stop() {
    MainThread::assertOn();
    observers_.clear();
    handler_ = nullptr;
}

std::optional<std::string> Presence::reasonInFront(const std::optional<std::string>& bundleIdentifier,
                                                   const std::function<bool()>& loginWindowCoversDisplay) {
    if (!bundleIdentifier) return std::nullopt;
    auto found = awayApps().find(*bundleIdentifier);
    if (found == awayApps().end()) return std::nullopt;
    if (*bundleIdentifier == loginWindow && !(loginWindowCoversDisplay && loginWindowCoversDisplay()))
        return std::nullopt;
    return found->second;
}

void Presence::activated(const Notification& notification) {
    std::optional<std::string> identifier;
    if (notification.userInfo)
        if (const auto* info = notification.userInfo->asDictionary())
            if (auto found = info->find("bundleIdentifier"); found != info->end())
                if (const auto* text = found->second.asText()) identifier = *text;
    auto reason = reasonInFront(identifier, seams_.loginWindowCoversDisplay);
    if (reason == awayAppInFront_) return;
    if (awayAppInFront_) report(*awayAppInFront_, false);
    awayAppInFront_ = reason;
    if (awayAppInFront_) report(*awayAppInFront_, true);
}

void Presence::report(const std::string& reason, bool began) {
    // A copy: the handler may stop this presence.
    auto handler = handler_;
    if (handler) handler(reason, began);
}

std::set<std::string> Presence::awayNow() {
    std::set<std::string> reasons;
    // No X server tells whether the display sleeps, so "display" is never found here; the
    // machine's sleep cannot be asked either, only heard of.
    if (SessionWatch::screenIsLocked() == true) reasons.insert("lock");
    if (SessionWatch::sessionIsActive() == false) reasons.insert("session");
    // Which application is in front is not told on this system, so no away app is ever in front.
    return reasons;
}

}  // namespace ulv
