// The main-thread watchdog every program runs from launch to quit: a worker pings the main thread
// twice a second and every hang of 2 s or more is written to the log.
#pragma once

#include "Platform/Runtime/Uptime.h"

#include <string>

namespace ulv::HangWatch {

// Main thread, at launch. A second call while the watch runs does nothing.
void start();
// Main thread, as the program terminates after posting its quitting notice: stops the watch and
// makes the last check.
void stop();

// Whether a debugger traces this process now; the watch writes nothing then.
bool debuggerAttached();
// A moment of the uptime clock as the wall-clock time of day, in the locale's time style.
std::string clockTime(Uptime moment);

}  // namespace ulv::HangWatch
