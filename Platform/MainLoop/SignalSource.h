// Delivers POSIX signals on the main loop: a sigaction handler writes to a self-pipe that the
// Qt event loop watches, so the handler itself does nothing but an async-signal-safe write.
#pragma once

#include <functional>
#include <vector>

namespace ulv {

class SignalSource {
public:
    // Main thread only. Starts catching the given signals and unblocks them on the main thread
    // (worker threads keep them blocked); `handler` runs on the main thread with the signal number,
    // only for the signals given here. Several sources may catch the same signal.
    SignalSource(std::vector<int> signalNumbers, std::function<void(int)> handler);
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // False when the self-pipe could not be made; no signal is caught then.
    bool isCatching() const { return catching_; }
    // Stops watching; when no source catches a signal any more, its earlier disposition returns.
    void stop();

private:
    friend struct SignalRegistry;
    std::vector<int> signals_;
    std::function<void(int)> handler_;
    bool catching_ = false;
};

}  // namespace ulv
