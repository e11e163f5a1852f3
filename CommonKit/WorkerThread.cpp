// Starting threads with the quit signals blocked and a name for debuggers and crash reports.
#include "CommonKit/WorkerThread.h"

#include <csignal>
#include <pthread.h>

namespace ulv::WorkerThread {

std::thread start(const std::string& name, std::function<void()> work) {
    // A new thread inherits the mask of the thread that makes it: block first, then start, then restore.
    sigset_t quitSignals, previous;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    std::thread thread([name = name.substr(0, 15), work = std::move(work)] {
        pthread_setname_np(pthread_self(), name.c_str());
        work();
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace ulv::WorkerThread
