// Calls a handler on the main thread once when another process ends.
#pragma once

#include "Platform/MainLoop/ProcessHandle.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace ulv {

class ProcessEndSource {
public:
    // Main thread only. Starts watching at once; `handler` runs on the main thread at most once, when
    // the process ends, and also (from the main queue, not from inside this call) when it had ended
    // before the watch began.
    ProcessEndSource(pid_t pid, std::function<void()> handler);
    ~ProcessEndSource();
    ProcessEndSource(const ProcessEndSource&) = delete;
    ProcessEndSource& operator=(const ProcessEndSource&) = delete;

    // False when the system gave no way to watch this process; the handler will never run.
    bool isWatching() const;
    // After this the handler never runs.
    void stop();

private:
    void ended();

    ProcessHandle process_;
    std::function<void()> handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool watching_ = true;
    // For the main-queue call-back of an earlier end.
    WeakSelf<ProcessEndSource> self_{this};
};

}  // namespace ulv
