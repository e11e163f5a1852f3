// Blocking the quit signals per thread.
#include "Platform/MainLoop/QuitSignals.h"

#include <pthread.h>

namespace ulv {

void blockQuitSignalsInThisThread() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : quitSignals) sigaddset(&set, s);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool isBlockedInThisThread(int signalNumber) {
    sigset_t current;
    sigemptyset(&current);
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &current) != 0) return false;
    return sigismember(&current, signalNumber) == 1;
}

}  // namespace ulv
