// The uptime clock is the steady clock, which on Linux is the kernel's monotonic one.
#include "Platform/Runtime/Uptime.h"

#include <chrono>

namespace ulv {

Uptime Uptime::now() {
    return Uptime{std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()};
}

}  // namespace ulv
