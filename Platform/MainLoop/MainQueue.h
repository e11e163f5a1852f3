// Handing work to the main thread from any thread, to run in order on the main loop, with or without
// waiting for it. Work meant for the main thread never runs anywhere else: without an application
// object there is no main loop, and the work is refused.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace ulv::MainQueue {

// Queues `job` to run on the main loop after the events already waiting; callable from any thread.
// False, and the job is dropped, when there is no application object to run it. A job that ran is
// let go of on the main thread, with all it holds.
bool post(std::function<void()> job);

// Whether there is a main loop to take work (an application object exists).
bool isRunning();

// A worker's hand-overs to the main thread that wait for the main thread to run them, and that the
// worker's owner can call off: an owner stopping on the main thread can then join a worker that
// was waiting for it.
class Handover {
public:
    Handover();
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    // Runs `job` on the main thread and returns once it has run; on the main thread it runs at once.
    // Hand-overs run in the order they were made, but not necessarily in order with what was posted.
    // False, and `job` never runs, when there is no application object, when the application object
    // went away first, or when the hand-overs were called off before the main thread took it. A
    // job the main thread has begun is always waited for.
    bool run(std::function<void()> job);
    // The same, waiting at most `patience` seconds for the main thread to begin `job`: false, and
    // `job` never runs, when it has not begun by then, so that work a worker gave up on is never
    // done behind its back. A job begun in time is waited for to its end.
    bool run(std::function<void()> job, double patience);
    // The same, running `meanwhile` on this thread while the main thread has `job`, and waiting for the
    // job once `meanwhile` returns: a worker with something else to wait for as well waits for both at
    // once, and is not woken by the job's end only to begin its other wait. `meanwhile` must return by
    // itself; it runs only when the job was handed over.
    bool run(std::function<void()> job, const std::function<void()>& meanwhile);

    // Releases every waiting worker and refuses every later hand-over. Any thread.
    void callOff();

    // True on the main thread while it runs one of these jobs (where joining their worker would
    // wait for ever).
    bool isRunningAJob() const;

private:
    bool hand(std::function<void()> job, const double* patience, const std::function<void()>* meanwhile);

    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace ulv::MainQueue
