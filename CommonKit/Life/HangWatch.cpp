// The hang watch: ticks on the queue "suite.hang-watch", answers on the main queue, and the shared
// check and the next due time each under a lock of its own, never held together.
#include "CommonKit/Life/HangWatch.h"

#include "CommonCore/Crash/HangCheck.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/Presence.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace ulv::HangWatch {

namespace {

constexpr double every = 0.5;

std::mutex dueLock;
Uptime dueTime;  // guarded by dueLock
std::mutex checkLock;
HangCheck check;  // guarded by checkLock

// Main thread only.
bool running = false;
// Made by start and joined by stop; its ticks reach it through the pointer they carry.
std::unique_ptr<SerialQueue> worker;
std::unique_ptr<Presence> presence;
std::set<std::string> awayReasons;
// Each start begins a new chain of ticks; a tick of an older chain ends it.
std::atomic<std::uint64_t> generation{0};

void report(const HangCheck::Hang& hang) {
    if (debuggerAttached()) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", hang.seconds);
    LogMessage::StringInterpolation line;
    line.appendLiteral("the main thread did not answer for ");
    line.appendInterpolation(std::string(seconds));
    line.appendLiteral(" s");
    if (hang.quitting) line.appendLiteral(" while quitting");
    line.appendLiteral(" (from ");
    line.appendInterpolation(clockTime(hang.since));
    if (hang.saidAlready) {
        line.appendLiteral("; said at ");
        line.appendInterpolation(static_cast<int>(HangCheck::longWait));
        line.appendLiteral(" s");
    }
    line.appendLiteral(")");
    log(LogMessage(std::move(line)));
}

void answer(std::int64_t id) {
    Uptime ran = Uptime::now();
    std::optional<HangCheck::Hang> hang;
    {
        std::lock_guard lock(checkLock);
        hang = check.answered(id, ran);
    }
    if (hang) report(*hang);
}

void tick(SerialQueue* queue, std::uint64_t chain) {
    if (generation.load() != chain) return;
    Uptime now = Uptime::now();
    Uptime previous;
    {
        std::lock_guard lock(dueLock);
        previous = dueTime;
        dueTime = now.adding(every);
    }
    double late = now.since(previous) > 0 ? now.since(previous) : 0;
    HangCheck::Tick asked;
    {
        std::lock_guard lock(checkLock);
        asked = check.tick(now, late);
    }
    switch (asked.kind) {
    case HangCheck::Tick::Kind::send:
        MainQueue::post([id = asked.id] { answer(id); });
        break;
    case HangCheck::Tick::Kind::stillWaiting:
        if (!debuggerAttached())
            log(LogMessage("the main thread has not answered for ", static_cast<int>(HangCheck::longWait), " s (since ",
                           clockTime(asked.sent), ")"));
        break;
    case HangCheck::Tick::Kind::nothing: break;
    }
    queue->asyncAfter(every, [queue, chain] { tick(queue, chain); });
}

}  // namespace

void start() {
    MainThread::assertOn();
    if (running) return;
    running = true;
    {
        std::lock_guard lock(dueLock);
        dueTime = Uptime::now().adding(every);
    }
    {
        // A watch started again after a stop checks afresh.
        std::lock_guard lock(checkLock);
        check = HangCheck();
    }
    std::uint64_t chain = ++generation;
    worker = std::make_unique<SerialQueue>("suite.hang-watch");
    worker->asyncAfter(every, [queue = worker.get(), chain] { tick(queue, chain); });
    awayReasons.clear();
    presence = std::make_unique<Presence>([](const std::string& reason, bool began) {
        if (began)
            awayReasons.insert(reason);
        else
            awayReasons.erase(reason);
        bool away = !awayReasons.empty();
        std::lock_guard lock(checkLock);
        if (away)
            check.pause();
        else
            check.resume();
    });
}

void stop() {
    MainThread::assertOn();
    if (!running) return;
    running = false;
    ++generation;
    // The tick running finishes; the next one waiting is dropped.
    worker.reset();
    if (presence) presence->stop();
    presence.reset();
    std::optional<HangCheck::Hang> hang;
    {
        std::lock_guard lock(checkLock);
        hang = check.quit(Uptime::now());
    }
    if (hang) report(*hang);
}

bool debuggerAttached() {
    // The kernel names the tracing process in the status file; 0 means none.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    return false;
}

std::string clockTime(Uptime reading) {
    std::time_t at = std::time(nullptr) + static_cast<std::time_t>(reading.since(Uptime::now()));
    std::tm local{};
    ::localtime_r(&at, &local);
    char text[64];
    // The locale's own time style, with hours, minutes and seconds.
    if (std::strftime(text, sizeof text, "%X", &local) == 0) return {};
    return text;
}

}  // namespace ulv::HangWatch
