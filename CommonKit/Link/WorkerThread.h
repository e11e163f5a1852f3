// Named worker threads that leave the quit signals to the main thread.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace ulv::WorkerThread {

// Starts `work` on a new thread with the given name (at most 15 bytes are kept) and with SIGTERM,
// SIGINT and SIGHUP blocked from its first instruction, so those always reach the main thread's
// orderly quit.
std::thread start(const std::string& name, std::function<void()> work);

}  // namespace ulv::WorkerThread
