// Delivers POSIX signals on the main loop: a sigaction handler writes to a self-pipe that the
// Qt event loop watches, so the handler itself does nothing but an async-signal-safe write.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace ulv {

class SignalSource {
public:
    // Starts catching the given signals; `handler` runs on the main thread with the signal number.
    SignalSource(std::vector<int> signalNumbers, std::function<void(int)> handler);
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // Restores the previous dispositions and stops watching.
    void stop();

private:
    void drain();

    std::vector<int> signals_;
    std::function<void(int)> handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool stopped_ = false;
};

}  // namespace ulv
