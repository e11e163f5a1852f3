// A timer on the main loop, one-shot or repeating, that keeps the tolerance it was given.
#pragma once

#include "Platform/Runtime/Subscription.h"

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace ulv {

class Timer {
public:
    using Handler = std::function<void(Timer&)>;

    // Main thread only. Not started; `tolerance` defaults to a tenth of the interval (seconds).
    Timer(double interval, bool repeats, std::optional<double> tolerance, Handler handler);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // A timer already started: its first firing comes one interval from now. Main thread only.
    static std::unique_ptr<Timer> onMain(double after, bool repeats, std::optional<double> tolerance,
                                         Handler handler);

    // Runs `action` once, that many seconds from now, unless the subscription is cancelled or dropped
    // first; cancelling from within the action is allowed. Main thread only.
    static Subscription after(double seconds, std::function<void()> action);

    // Starts, or restarts from now.
    void start();
    // No firing after this, also when one was due; the handler may call it (or delete the timer).
    void stop();
    bool isActive() const;

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double tolerance() const { return tolerance_; }
    // Takes effect at the next start.
    void setTolerance(double seconds) { tolerance_ = seconds < 0 ? 0 : seconds; }

private:
    void fire();

    double interval_;
    bool repeats_;
    double tolerance_;
    Handler handler_;
    QTimer* qtimer_;
};

}  // namespace ulv
