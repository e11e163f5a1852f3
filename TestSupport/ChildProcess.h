// Children a test starts and waits for: a stand-in process that just runs, and waiting for a child's end.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace ulv {

struct ChildProcess {
    // /bin/sleep for a minute with this process's environment: a real process that stays until it is
    // ended. -1, with the test failed, when it cannot be started.
    static pid_t startSleeper();
    // Waits up to `limit` for the child to end and reaps it; gives its wait status, or none while it still runs.
    static std::optional<int> endWithin(pid_t pid, std::chrono::milliseconds limit);
};

}  // namespace ulv
