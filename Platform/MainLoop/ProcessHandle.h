// A handle on another process (a pidfd) that becomes readable when the process ends, so its end can
// be waited for without races on a reused process id.
#pragma once

#include <sys/types.h>

namespace ulv {

class ProcessHandle {
public:
    enum class State { running, ended, unknown };

    // Takes a handle on `pid`. When no such process exists it has ended already; when the system
    // gives no handle for another reason (out of descriptors), the state is unknown.
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    pid_t pid() const { return pid_; }
    // The descriptor, or -1 when there is none (ended before the handle was taken, or unknown).
    int fd() const { return fd_; }
    // Sends a signal to exactly this process, never to a later one that took its pid; false when it
    // has ended or there is no handle.
    bool signal(int signo) const;
    // Polls without waiting.
    State state() const;
    // Blocks the calling thread until the process ends or `seconds` pass; true when it ended.
    // False at once when the state is unknown.
    bool waitForEnd(double seconds) const;

private:
    pid_t pid_;
    int fd_ = -1;
    bool endedBefore_ = false;
};

}  // namespace ulv
