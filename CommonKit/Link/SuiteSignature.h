// Whether a suite app's bundle on disk is sealed as that app by this suite's maker, cached by stamp.
#pragma once

#include "CommonKit/Link/SuitePeer.h"

#include <optional>
#include <string>

namespace ulv::SuiteSignature {

// The same as SuitePeer's own team.
const std::optional<std::string>& ownTeam();

// True when the bundle is taken as the suite's app of that identifier; a newly found refusal is
// logged. Any thread.
bool isSuites(const std::string& bundle, const std::string& identifier, const SuitePeer::Own& own = SuitePeer::Own::live());

// Why the bundle is not sealed as expected; none when it is. Any thread. `flavor` decides what a
// missing team means: nothing refused in development and test, everything in release. The bundle must
// be sealed with `publicKey` (this program's own by default), whose team `team` only names.
std::optional<std::string> problem(const std::string& bundle, const std::string& identifier,
                                   const std::optional<std::string>& team, bool developerID,
                                   Suite::Flavor flavor = SuitePeer::Own::live().flavor,
                                   const std::optional<Signing::PublicKey>& publicKey = SuitePeer::Own::live().publicKey);

// What the cache compares: every file, link and folder of the bundle with its identity, size and
// modification and change times (Signing::stamp), so that no change, even one with its modification
// time put back, keeps an earlier answer.
std::string stamp(const std::string& bundle);

}  // namespace ulv::SuiteSignature
