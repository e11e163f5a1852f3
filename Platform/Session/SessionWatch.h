// The user's session as the system tells it: sleep, power-off, lock and switching away from the
// login manager on the system bus, and the screen saver from its service on the session bus.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace ulv {

class SessionReceiver;

class SessionWatch {
public:
    enum class Event {
        willSleep,
        didWake,
        willPowerOff,
        sessionResignedActive,
        sessionBecameActive,
        screenLocked,
        screenUnlocked,
        screenSaverStarted,
        screenSaverStopped,
    };

    // Main thread only. Reports on the main thread from now on, not the state at creation.
    explicit SessionWatch(std::function<void(Event)> handler);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    // False when the system bus or the login manager could not be reached: no sleep, power-off,
    // lock or session event will come.
    bool watchesLogin() const;
    // False when no screen saver service is on the session bus; its events still come should one
    // start later.
    bool watchesScreenSaver() const;
    // After this the handler never runs. Main thread only.
    void stop();

    // Direct questions to the login manager about this program's session, each waiting at most
    // half a second; none when it cannot be told.
    static std::optional<bool> screenIsLocked();
    static std::optional<bool> sessionIsActive();

private:
    std::unique_ptr<SessionReceiver> receiver_;
};

}  // namespace ulv
