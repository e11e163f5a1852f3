// The sentence shown to a person when a command could not reach an app over the suite link.
#pragma once

#include "CommonCore/Protocol/LinkFailure.h"

#include <string>

namespace ulv::marrowick::LinkSentence {

std::string of(LinkFailure failure, const std::string& appName);

}  // namespace ulv::marrowick::LinkSentence
