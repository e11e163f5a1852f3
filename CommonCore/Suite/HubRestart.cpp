// Whether one observed end of the hub calls for starting it again.
#include "CommonCore/Suite/HubRestart.h"

namespace ulv::HubRestart {

bool restarts(std::optional<Uptime> saidQuitting, Uptime ended, bool leaving, std::optional<Uptime> lastRestart,
              Uptime now) {
    if (leaving) return false;
    if (saidQuitting && *saidQuitting >= ended.adding(-quittingWindow)) return false;
    if (!lastRestart) return true;
    return now.since(*lastRestart) >= quiet;
}

}  // namespace ulv::HubRestart
