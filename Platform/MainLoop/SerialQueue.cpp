// The serial queue's thread: a heap of jobs by due time, woken by a condition variable.
#include "Platform/MainLoop/SerialQueue.h"

#include "Platform/MainLoop/QuitSignals.h"
#include "Platform/MainLoop/SignalStack.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <pthread.h>

namespace ulv {
namespace {

// The heap puts the earliest due, then the earliest posted, on top.
template <typename E>
bool later(const E& a, const E& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.order > b.order;
}

}  // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    // A new thread inherits the mask of the thread that makes it: block, start, then restore ours.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signalNumber : quitSignals) sigaddset(&blocked, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    thread_ = std::thread([this] { run(); });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // Named from here, so the name is there once the caller goes on and before any job it posts.
    ::pthread_setname_np(thread_.native_handle(), label_.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() { stop(); }

bool SerialQueue::async(Job job) { return enqueue(std::chrono::steady_clock::now(), std::move(job)); }

bool SerialQueue::asyncAfter(double seconds, Job job) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(seconds, 1e9)));
    return enqueue(std::chrono::steady_clock::now() + delay, std::move(job));
}

bool SerialQueue::sync(Job job) {
    if (!job) return false;
    if (isCurrent()) {
        job();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // A job dropped by stop() destroys the promise, which releases the wait as broken.
    if (!async([job = std::move(job), done]() mutable {
            job();
            done->set_value();
        }))
        return false;
    done.reset();
    try {
        finished.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

bool SerialQueue::enqueue(std::chrono::steady_clock::time_point due, Job job) {
    if (!job) return false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        entries_.push_back({due, nextOrder_++, std::move(job)});
        std::push_heap(entries_.begin(), entries_.end(), later<Entry>);
    }
    wake_.notify_one();
    return true;
}

void SerialQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A job stopping its own queue: the thread ends after that job, and the destructor joins it.
    if (isCurrent()) return;
    if (thread_.joinable()) thread_.join();
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
    }
    // Dropped outside the lock: their captures (a sync waiter's promise) may do work when destroyed.
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::run() {
    SignalStack signalStack;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (entries_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto due = entries_.front().due;
        if (due > std::chrono::steady_clock::now()) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::pop_heap(entries_.begin(), entries_.end(), later<Entry>);
        Job job = std::move(entries_.back().job);
        entries_.pop_back();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

}  // namespace ulv
