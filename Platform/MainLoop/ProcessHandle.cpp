// Process handles from pidfd_open; the descriptor polls readable once the process has ended.
#include "Platform/MainLoop/ProcessHandle.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ulv {

ProcessHandle::ProcessHandle(pid_t pid) : pid_(pid) {
    if (pid <= 0) return;
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    // The descriptor comes close-on-exec, so started programs do not inherit the watch.
    if (fd >= 0)
        fd_ = static_cast<int>(fd);
    else if (errno == ESRCH)
        endedBefore_ = true;
}

ProcessHandle::~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
}

bool ProcessHandle::signal(int signo) const {
    if (fd_ < 0) return false;
    return ::syscall(SYS_pidfd_send_signal, fd_, signo, nullptr, 0) == 0;
}

ProcessHandle::State ProcessHandle::state() const {
    if (endedBefore_) return State::ended;
    if (fd_ < 0) return State::unknown;
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, 0);
    if (n > 0) return State::ended;
    return n == 0 ? State::running : State::unknown;
}

bool ProcessHandle::waitForEnd(double seconds) const {
    if (endedBefore_) return true;
    if (fd_ < 0) return false;
    using clock = std::chrono::steady_clock;
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                       std::chrono::duration<double>(std::min(seconds, 1e9)));
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left < 0) left = 0;
        pollfd p{fd_, POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace ulv
