// Whether one observed end of the hub calls for starting it again.
#include "CommonCore/Suite/HubRestart.h"

namespace ulv::HubRestart {

bool restarts(std::optional<Date> saidQuitting, Date ended, bool leaving, std::optional<Date> lastRestart, Date now) {
    if (leaving) return false;
    if (saidQuitting && *saidQuitting >= ended.adding(-quittingWindow)) return false;
    if (!lastRestart) return true;
    return now.since(*lastRestart) >= quiet;
}

}  // namespace ulv::HubRestart
