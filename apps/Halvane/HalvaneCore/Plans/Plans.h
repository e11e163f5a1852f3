// What Pellinor tells a person about the feature it holds a place for.
#pragma once

#include <string>
#include <vector>

namespace ulv::Plans {

// The line under the app's name.
std::string about();
std::string heading();
// What it will do, one sentence each, in order.
std::vector<std::string> lines();
// That none of it works yet.
std::string note();

}  // namespace ulv::Plans
