// When and how to ask for the Screen Recording permission that matching a strip to its window's
// title-bar colour needs, and the sentence that says why.
#pragma once

#include <string>

namespace ulv::ScreenRecordingAsk {

enum class Allow {
    askMacOS,                 // let the system show its own request
    askMacOSAndOpenSettings,  // let the system ask and also open its Screen Recording settings
};

// Only while colours are to match and the permission is missing; never twice in a run, and never
// in a test build, whose runs must not stop at a system prompt.
bool shouldAsk(bool matching, bool granted, bool askedThisRun, bool testBuild);

// A second ask in a run also opens the settings, since the system does not prompt twice.
Allow allow(bool askedThisRun);

// "<the shading app's name> needs Screen Recording permission to match each rolled-up bar to its
// window's color."
const std::string& line();

}  // namespace ulv::ScreenRecordingAsk
