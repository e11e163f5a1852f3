// Whether a suite app's bundle on disk is sealed as that app by this suite's maker, cached by stamp.
#pragma once

#include "CommonKit/Link/SuitePeer.h"

#include <optional>
#include <string>

namespace ulv::SuiteSignature {

// The same as SuitePeer's own team.
const std::optional<std::string>& ownTeam();

// True when the bundle is taken as the suite's app of that identifier; a newly found refusal is
// logged. Main thread only.
bool isSuites(const std::string& bundle, const std::string& identifier, const SuitePeer::Own& own = SuitePeer::Own::live());

// Why the bundle is not sealed as expected; none when it is. Any thread. `flavor` decides what a
// missing team means: nothing refused in development and test, everything in release.
std::optional<std::string> problem(const std::string& bundle, const std::string& identifier,
                                   const std::optional<std::string>& team, bool developerID,
                                   Suite::Flavor flavor = SuitePeer::Own::live().flavor);

// What the cache compares: modification time and size of Contents/Info.plist and of the seal, then
// modification time, size and inode of the main executable, so that an executable swapped in after
// a check is checked again. Zeros for what cannot be read.
std::string stamp(const std::string& bundle);

}  // namespace ulv::SuiteSignature
