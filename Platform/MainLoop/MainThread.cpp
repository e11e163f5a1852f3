// Main-thread identity, taken from the application object's thread.
#include "Platform/MainLoop/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ulv::MainThread {

bool isMain() {
    if (auto* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
    // On Linux the process's first thread has the process id as its thread id.
    return ::gettid() == ::getpid();
}

void assertOn() {
    if (isMain()) return;
    std::fputs("fatal: main-thread code called on another thread\n", stderr);
    std::abort();
}

}  // namespace ulv::MainThread
