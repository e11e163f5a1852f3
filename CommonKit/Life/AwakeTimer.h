// A repeating main-thread timer for polling that rests while the user is away: it stops while any
// reason holds and, when the user is back, runs its action once at once and starts again.
#pragma once

#include "CommonKit/Life/Presence.h"
#include "Platform/MainLoop/Timer.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace ulv {

class AwakeTimer {
public:
    struct Seams {
        Presence::Seams presence;
        // The reasons that hold right now.
        std::function<std::set<std::string>()> awayNow;
        // How often presence is asked again while asleep, and how soon after a lock.
        double backstopEvery = 60;
        double lockCheckAfter = 2;

        static Seams live();
    };

    // Main thread only. Starts at once; the first action comes one interval from now. Whether the
    // user is away is not asked at the start.
    AwakeTimer(double every, std::function<void()> action);
    AwakeTimer(double every, std::function<void()> action, Seams seams);
    ~AwakeTimer();
    AwakeTimer(const AwakeTimer&) = delete;
    AwakeTimer& operator=(const AwakeTimer&) = delete;

    // For good: no action runs after it.
    void stop();

    bool isRunning() const { return timer_ != nullptr; }
    const std::set<std::string>& asleep() const { return asleep_; }

private:
    void began(const std::string& reason);
    // With the reason that ended, or none from the backstop and the lock re-check.
    void returnCheck(const std::optional<std::string>& ended);
    void startTimer();

    double interval_;
    std::function<void()> action_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<Presence> presence_;
    std::set<std::string> asleep_;
    bool stopped_ = false;
    std::function<std::set<std::string>()> awayNow_;
    std::unique_ptr<Timer> backstop_;
    std::unique_ptr<Timer> lockCheck_;
    double backstopEvery_;
    double lockCheckAfter_;
};

}  // namespace ulv
