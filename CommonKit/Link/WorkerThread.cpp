// Starting threads with the quit signals blocked and a name for debuggers and crash reports.
#include "CommonKit/Link/WorkerThread.h"

#include "Platform/MainLoop/QuitSignals.h"

#include <csignal>
#include <future>
#include <pthread.h>

namespace ulv::WorkerThread {

std::thread start(const std::string& name, std::function<void()> work) {
    // A new thread inherits the mask of the thread that makes it: block first, then start, then restore.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signalNumber : quitSignals) sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    // Named from here before its work begins, so the name is there both for the work and by the
    // time the caller goes on.
    std::promise<void> named;
    std::thread thread([ready = named.get_future(), work = std::move(work)]() mutable {
        ready.wait();
        work();
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_setname_np(thread.native_handle(), name.substr(0, 15).c_str());
    named.set_value();
    return thread;
}

}  // namespace ulv::WorkerThread
