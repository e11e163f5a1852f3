// Drops a paced command said again before its interval has passed since it was last acted on.
#include "CommonCore/Protocol/CommandPace.h"

namespace ulv {

bool CommandPace::mayAct(ControlProtocol::Command command, Uptime at) {
    auto interval = ControlProtocol::atMostOnceEvery(command);
    if (!interval) return true;
    auto last = lastActed.find(command);
    if (last != lastActed.end()) {
        double elapsed = at.since(last->second);
        // A dropped command leaves the recorded moment alone, so a word said over and over is
        // still acted on once per interval.
        if (elapsed >= 0 && elapsed < *interval) return false;
    }
    lastActed[command] = at;
    return true;
}

}  // namespace ulv
