// The lateness of a press, judged on the uptime clock.
#include "ShadingCore/Click/Lateness.h"

namespace ulv {

Lateness::Lines Lateness::check(std::optional<Uptime> happened, Uptime now, bool measuring) {
    Lines lines;
    if (!happened || happened->seconds <= 0 || *happened > now) return lines;
    const double late = now.since(*happened);
    if (late >= clockMismatch) return lines;
    const auto milliseconds = static_cast<std::int64_t>(late * 1000);
    if (measuring) lines.measured = milliseconds;
    if (late < slow) return lines;
    if (!(now.since(lastSaidLate_) > quiet)) return lines;
    lastSaidLate_ = now;
    lines.slow = milliseconds;
    return lines;
}

}  // namespace ulv
