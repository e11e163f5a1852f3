// Starting the hub with a tool app, and, for the shading app, starting it again when it went away
// without saying it quits.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ulv {

class HubKeeper {
public:
    struct Seams {
        // The process ids of the running hubs of the suite flavor.
        std::function<std::set<std::int32_t>()> runningHubs;
        // Starts the hub without bringing it forward; false (the reason logged) when it could not start.
        std::function<bool()> openHub;
        // Runs the action on the main queue after the delay in seconds.
        std::function<void(double, std::function<void()>)> after;
        // A clock that never goes back, so that a clock set back cannot delay a restart.
        std::function<Uptime()> now;
        // Calls the handler on the main thread whenever a hub starts or ends, while the keeper keeps
        // what it gives.
        std::function<Subscription(std::function<void()>)> watchHubs;
        // Calls the handler when the hub says it quits, and when the computer announces power-off,
        // while the keeper keeps what they give.
        std::function<Subscription(std::function<void()>)> hearQuitting;
        std::function<Subscription(std::function<void()>)> hearPowerOff;

        // The platform's, for the hub of the suite flavor; another identifier only for tests that must
        // not meet other programs running under the hub's.
        static Seams live(const std::string& hub = Suite::hub());
    };

    HubKeeper();
    explicit HubKeeper(Seams seams, bool release);
    ~HubKeeper();
    HubKeeper(const HubKeeper&) = delete;
    HubKeeper& operator=(const HubKeeper&) = delete;

    // At the start of a tool app's launch: starts the hub when this is a release app and no hub runs.
    static bool startHubWithApp();
    static bool startHubWith(Seams& seams, bool release, bool isHub);

    // Main thread. Begins keeping the hub running (release flavor only); a second call does nothing.
    void start();
    int restarts() const { return restarts_; }

private:
    void look();
    void decide(Uptime ended);

    Seams seams_;
    bool release_;
    bool started_ = false;
    Subscription watch_;
    Subscription quittingObserver_;
    Subscription powerOffObserver_;
    std::set<std::int32_t> hubs_;
    std::optional<Uptime> saidQuitting_;
    std::optional<Uptime> lastRestart_;
    std::optional<Uptime> heardLeavingAt_;
    int restarts_ = 0;
    WeakSelf<HubKeeper> self_{this};
};

namespace HubPresence {

// Main thread. Whether the hub of the suite flavor runs: whether it holds its name on the session
// bus (every program claims its bundle identifier there while it runs), or, without a bus, whether a
// process runs from its bundle. False inside the hub itself.
bool isRunning(const std::string& hub = Suite::hub());
// Main thread. Calls the handler on the main thread each time the hub starts or ends, for as long as
// the caller keeps what this gives.
Subscription watch(std::function<void()> handler, const std::string& hub = Suite::hub());

}  // namespace HubPresence

}  // namespace ulv
