// The start decision.
#include "MarrowickCore/Placement/HubStart.h"

namespace ulv::marrowick::HubStart {

Start shows(Suite::Flavor flavor, bool suiteSetUp, bool setsUpHere, bool movedByAHub) {
    const bool setupDue = flavor == Suite::Flavor::release && !suiteSetUp;
    if (setupDue && setsUpHere) return {Shows::setup, false};
    return {movedByAHub ? Shows::window : Shows::nothing, setupDue && !setsUpHere};
}

}  // namespace ulv::marrowick::HubStart
