// Restart pacing.
#include "MarrowickCore/Goings/CrashRestart.h"

namespace ulv::marrowick::CrashRestart {

const std::set<Suite::App>& apps() {
    static const std::set<Suite::App> both{Suite::App::gorrish, Suite::App::fennic};
    return both;
}

bool restarts(std::optional<Suite::App> app, std::optional<Date> lastRestart, Date now) {
    if (!app || !apps().contains(*app)) return false;
    if (!lastRestart) return true;
    return now.since(*lastRestart) >= quiet;
}

bool startsForSetup(std::optional<Date> endedUnasked, Date now) {
    return !endedUnasked || now.since(*endedUnasked) >= quiet;
}

}  // namespace ulv::marrowick::CrashRestart
