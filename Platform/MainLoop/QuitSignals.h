// The signals that ask a program to quit, kept off worker threads so only the main loop takes them.
#pragma once

#include <array>
#include <csignal>

namespace ulv {

inline constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// Blocks the quit signals in the calling thread. Every worker thread calls it first; called on the
// main thread before any thread is started, every thread started later (also Qt's own) inherits it,
// and `SignalSource` unblocks on the main thread the signals it catches.
void blockQuitSignalsInThisThread();

// Whether `signalNumber` is blocked in the calling thread.
bool isBlockedInThisThread(int signalNumber);

}  // namespace ulv
