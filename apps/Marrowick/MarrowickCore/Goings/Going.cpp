// Judging a going.
#include "MarrowickCore/Goings/Going.h"

namespace ulv::marrowick {

std::string_view rawValue(Going going) {
    switch (going) {
        case Going::ended: return "ended";
        case Going::quitForTheSuite: return "quitForTheSuite";
        case Going::asTheMacShutsDown: return "asTheMacShutsDown";
        case Going::off: return "off";
    }
    return {};
}

Going decideGoing(bool askedByHub, std::optional<bool> saidNotTheUsers, bool saysWhenItQuits, bool leaving) {
    const Going ordinary = leaving ? Going::asTheMacShutsDown : Going::off;
    if (askedByHub) return ordinary;
    if (!saidNotTheUsers) return saysWhenItQuits && !leaving ? Going::ended : ordinary;
    if (*saidNotTheUsers) return Going::quitForTheSuite;
    return ordinary;
}

}  // namespace ulv::marrowick
