// The deadline arithmetic and the process-wide time-out.
#include "Platform/X11/Deadline.h"

#include <algorithm>
#include <atomic>

namespace ulv::X11 {

namespace {
constexpr double fallbackTimeout = 6.0;
std::atomic<double> processTimeout{fallbackTimeout};
}  // namespace

Deadline Deadline::after(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 86400.0);
    return Deadline{Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))};
}

double defaultTimeout() { return processTimeout.load(); }
void setDefaultTimeout(double seconds) { processTimeout.store(seconds > 0 ? seconds : fallbackTimeout); }

}  // namespace ulv::X11
