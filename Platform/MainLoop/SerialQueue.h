// A named worker thread that runs the jobs posted to it one at a time, in order: the one way the
// suite starts a thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ulv {

class SerialQueue {
public:
    using Job = std::function<void()>;

    // Starts the thread, named after `label` (the system keeps its first 15 bytes) before it runs
    // any job. The thread has the quit signals blocked from its first instruction, so they reach the
    // main loop only, and a signal stack of its own, so that a crash handler can still report a
    // stack overflow on it.
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    // Runs `job` after the jobs already due. False once stopped.
    bool async(Job job);
    // Runs `job` `seconds` from now, after the jobs already due then; jobs due at the same time run
    // in the order they were posted.
    bool asyncAfter(double seconds, Job job);
    // Runs `job` and waits for it. Called on the queue's own thread it runs `job` at once, since
    // waiting for itself could never end. False when the queue stopped before running it.
    bool sync(Job job);

    // Lets the running job finish, drops the jobs not yet started and joins the thread. A job may
    // stop its own queue (the thread then ends after it), but must not destroy it.
    void stop();

    // True on this queue's thread.
    bool isCurrent() const;

private:
    struct Entry {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        Job job;
    };
    bool enqueue(std::chrono::steady_clock::time_point due, Job job);
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> entries_;  // a heap ordered by (due, order)
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ulv
