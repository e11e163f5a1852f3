// Process ends through pidfds, so a reused process id can never be mistaken for the process watched.
#include "CommonKit/Life/ProcessEnd.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/ProcessHandle.h"
#include "Platform/Runtime/Uptime.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

namespace ulv::ProcessEnd {

bool isRunning(std::int32_t pid) {
    // kill with 0 or a negative id would ask about whole process groups.
    if (pid < 1) return false;
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::function<void()> whenEnds(std::int32_t pid, std::function<void()> handler) {
    MainThread::assertOn();
    // The source keeps itself alive through its own handler until the process ends or the watch is
    // stopped, so a caller that lets go of the returned closure still hears of the end.
    auto holder = std::make_shared<std::unique_ptr<ProcessEndSource>>();
    *holder = std::make_unique<ProcessEndSource>(pid, [holder, handler = std::move(handler)] {
        auto keep = holder;
        holder->reset();
        if (handler) handler();
    });
    return [weak = std::weak_ptr(holder)] {
        MainThread::assertOn();
        if (auto held = weak.lock()) held->reset();
    };
}

bool waitForEnd(std::int32_t pid, double atMost, const std::function<void()>& asking) {
    // The handle is taken before asking, so an end that comes at once is not missed.
    ProcessHandle process(pid);
    if (asking) asking();
    if (!isRunning(pid)) return true;
    if (process.state() != ProcessHandle::State::unknown) return process.waitForEnd(atMost);
    // Without a handle (out of descriptors) the id is asked about until the time is up.
    const Uptime deadline = Uptime::now().adding(atMost);
    while (Uptime::now() < deadline) {
        if (!isRunning(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !isRunning(pid);
}

}  // namespace ulv::ProcessEnd
