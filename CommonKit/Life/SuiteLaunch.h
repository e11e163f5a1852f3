// Starting a suite app's bundle only once its seal is checked, and starting the very program checked.
#pragma once

#include "CommonKit/Link/SuitePeer.h"

#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace ulv::SuiteLaunch {

// Starts the bundle's program detached when the bundle is taken as the suite's app of `identifier`
// (SuiteSignature::isSuites, which logs a refusal) and its program, opened before the check, is the
// file its seal lists; the program is started through that open descriptor, so a file put at its path
// afterwards is never the one that runs. Gives the new pid, or a problem text. Main thread only.
std::variant<pid_t, std::string> start(const std::string& bundle, const std::string& identifier,
                                       const std::vector<std::string>& arguments = {}, int handed = -1,
                                       const SuitePeer::Own& own = SuitePeer::Own::live());

}  // namespace ulv::SuiteLaunch
