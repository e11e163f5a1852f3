// Handing work from the link's threads to the main thread, waiting for it or not.
#pragma once

#include <functional>

namespace ulv::MainHandOver {

// Runs `work` on the main thread and returns once it has run. Called on the main thread, or in a
// program without a Qt application (so without a main loop), it runs at once.
void wait(const std::function<void()>& work);
// Queues `work` for the main thread and returns at once; without a Qt application it runs at once.
void post(std::function<void()> work);

}  // namespace ulv::MainHandOver
