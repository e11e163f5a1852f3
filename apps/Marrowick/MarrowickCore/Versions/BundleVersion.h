// The hub's name for the suite's bundle version, which the shared code also compares copies by.
#pragma once

#include "CommonCore/Suite/BundleVersion.h"

namespace ulv::marrowick {

using ulv::BundleVersion;
using ulv::sameVersion;

}  // namespace ulv::marrowick
