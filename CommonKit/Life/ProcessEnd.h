// Following another process's end: whether it still runs, a main-thread call-back when it ends,
// and a bounded blocking wait.
#pragma once

#include <cstdint>
#include <functional>

namespace ulv::ProcessEnd {

// False only when the system says no such process exists; a process of another user runs.
// Ids below 1 name no single process and count as not running.
bool isRunning(std::int32_t pid);

// Main thread only. `handler` runs on the main thread at most once, when the process ends (or soon,
// when it had ended already); the returned closure (main thread) stops the watch for good.
std::function<void()> whenEnds(std::int32_t pid, std::function<void()> handler);

// Watches the process, calls `asking` on the calling thread, then blocks up to `atMost` seconds;
// true when the process ended within that time.
bool waitForEnd(std::int32_t pid, double atMost, const std::function<void()>& asking);

}  // namespace ulv::ProcessEnd
