// The workspace center is a local center fed by one session watch, started on first use.
#include "CommonKit/Notices/Workspace.h"

#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/Session/SessionWatch.h"

namespace ulv::Workspace {

namespace {

const char* nameOf(SessionWatch::Event event) {
    switch (event) {
    case SessionWatch::Event::willSleep: return willSleep;
    case SessionWatch::Event::didWake: return didWake;
    case SessionWatch::Event::willPowerOff: return willPowerOff;
    case SessionWatch::Event::sessionResignedActive: return sessionDidResignActive;
    case SessionWatch::Event::sessionBecameActive: return sessionDidBecomeActive;
    case SessionWatch::Event::screenLocked: return screenIsLocked;
    case SessionWatch::Event::screenUnlocked: return screenIsUnlocked;
    case SessionWatch::Event::screenSaverStarted: return screenSaverDidStart;
    case SessionWatch::Event::screenSaverStopped: return screenSaverDidStop;
    }
    return "";
}

}  // namespace

NotificationCenter& notificationCenter() {
    MainThread::assertOn();
    // It lives as long as the process, as the system's own center would.
    static ProcessWide<LocalNotificationCenter> center;
    static ProcessWide<SessionWatch> watch(
        [](SessionWatch::Event event) { center->post(Notification{nameOf(event), {}, {}}); });
    static const bool told = [] {
        if (!watch->watchesLogin())
            log("the login manager cannot be reached on the system bus; sleep, power-off, lock and session "
                "changes are not watched");
        if (!watch->watchesScreenSaver())
            log("no screen saver service is on the session bus; the screen saver is not watched");
        return true;
    }();
    (void)told;
    return *center;
}

}  // namespace ulv::Workspace
