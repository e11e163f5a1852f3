// The main-loop timer over QTimer. Qt cannot honour a tolerance in seconds, so a timer with any
// tolerance is made coarse (Qt's own slack), and the tolerance itself is kept for callers to read.
#include "Platform/MainLoop/Timer.h"

#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"

#include <QTimer>

#include <chrono>
#include <cmath>

namespace ulv {

Timer::Timer(double interval, bool repeats, std::optional<double> tolerance, Handler handler)
    : interval_(std::isfinite(interval) && interval > 0 ? interval : 0),
      repeats_(repeats),
      tolerance_(tolerance ? (*tolerance < 0 ? 0 : *tolerance) : interval_ / 10),
      handler_(std::move(handler)),
      qtimer_(new QTimer) {
    MainThread::assertOn();
    QObject::connect(qtimer_, &QTimer::timeout, [this] { fire(); });
}

Timer::~Timer() {
    MainThread::assertOn();
    qtimer_->stop();
    qtimer_->disconnect();
    // Also right from inside the QTimer's own signal (a handler deleting its timer): Qt allows a
    // sender to be deleted by a slot it is calling.
    delete qtimer_;
}

std::unique_ptr<Timer> Timer::onMain(double after, bool repeats, std::optional<double> tolerance,
                                     Handler handler) {
    auto timer = std::make_unique<Timer>(after, repeats, tolerance, std::move(handler));
    timer->start();
    return timer;
}

Subscription Timer::after(double seconds, std::function<void()> action) {
    std::shared_ptr<Timer> timer = onMain(seconds, false, std::nullopt, [action = std::move(action)](Timer&) { action(); });
    return Subscription([timer]() {
        timer->stop();
        // The cancel may come from within the timer's own handler; the timer goes afterwards.
        MainQueue::post([timer] {});
    });
}

void Timer::start() {
    MainThread::assertOn();
    auto ms = std::chrono::milliseconds(static_cast<long long>(std::llround(interval_ * 1000)));
    qtimer_->setSingleShot(!repeats_);
    qtimer_->setTimerType(tolerance_ > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
    qtimer_->start(ms);
}

void Timer::stop() {
    MainThread::assertOn();
    qtimer_->stop();
}

bool Timer::isActive() const { return qtimer_->isActive(); }

void Timer::fire() {
    if (!handler_) return;
    // A copy, so the handler may replace or destroy this timer while it runs.
    auto handler = handler_;
    handler(*this);
}

}  // namespace ulv
