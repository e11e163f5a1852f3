// The link's two ends as the programs use them, each taking only its counterpart.
#pragma once

#include "CommonKit/Link/CommandReceiver.h"
#include "CommonKit/Link/CommandSender.h"
#include "CommonKit/Link/SuitePeer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::SuiteLink {

inline constexpr double patience = 3;

// Whether this program can read its own signing team, and so check its peers' signatures.
bool checksPeers(const SuitePeer::Own& own = SuitePeer::Own::live());

// The hubs a tool app of this flavor takes commands from, in the order tried.
std::vector<std::string> expectedSenders(Suite::Flavor flavor = SuitePeer::Own::live().flavor);

// Why the peer is none of the expected programs (the problem for the first of them); none when it is
// one. A peer of another user is always refused; without an own team a release program refuses every
// peer and a development or test program takes every peer of its user.
std::optional<std::string> check(const SuitePeer::Token& token, const std::vector<std::string>& against,
                                 const SuitePeer::Own& own = SuitePeer::Own::live());

// Checks the running hubs a tool app takes commands from, on the calling thread, while the app starts:
// the hub's bundle carries every tool, and reading all of it when its first command comes would take
// longer than the link waits for the first frame.
void checkSendersAhead(const SuitePeer::Own& own = SuitePeer::Own::live());

// The app's receiver on its socket in the default folder, not yet started.
std::shared_ptr<CommandReceiver> receiver(const std::string& bundleID, const SuitePeer::Own& own = SuitePeer::Own::live());
// A sender for the hub.
std::shared_ptr<CommandSender> sender(const SuitePeer::Own& own = SuitePeer::Own::live());

}  // namespace ulv::SuiteLink
