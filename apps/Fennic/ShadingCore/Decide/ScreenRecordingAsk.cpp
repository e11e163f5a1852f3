// Asking for Screen Recording, for the strips' colours.
#include "ShadingCore/Decide/ScreenRecordingAsk.h"

#include "CommonCore/Suite/Suite.h"

namespace ulv::ScreenRecordingAsk {

bool shouldAsk(bool matching, bool granted, bool askedThisRun, bool testBuild) {
    return matching && !granted && !askedThisRun && !testBuild;
}

Allow allow(bool askedThisRun) { return askedThisRun ? Allow::askMacOSAndOpenSettings : Allow::askMacOS; }

const std::string& line() {
    static const std::string made = std::string(Suite::name(Suite::App::fennic)) +
                                    " needs Screen Recording permission to match each rolled-up bar to its "
                                    "window's color.";
    return made;
}

}  // namespace ulv::ScreenRecordingAsk
