// Handing work to the main thread from any thread, to run in order on the main loop.
#pragma once

#include <functional>

namespace ulv::MainQueue {

// Queues `job` to run on the main loop after the events already waiting; callable from any thread.
// False, and the job is dropped, when there is no application object to run it.
bool post(std::function<void()> job);

}  // namespace ulv::MainQueue
