// Which suite apps run now, so that only their shortcuts count when keys are checked for clashes.
#pragma once

#include <set>
#include <string>

namespace ulv::SuiteKeys {

// The bundle identifiers, among the suite's apps in the suite's flavor, that at least one running,
// not ended process carries.
std::set<std::string> appsThatCount();

}  // namespace ulv::SuiteKeys
