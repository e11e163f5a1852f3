// Making an answer from its values, and reading them back.
#include "CommonCore/Protocol/SuiteReply.h"

#include "CommonCore/Protocol/SuiteValues.h"

namespace ulv {

SuiteReply::SuiteReply(const Plist::Dictionary& values) : plist(SuiteValues::encode(values)) {}

Plist::Dictionary SuiteReply::values() const { return SuiteValues::decode(plist); }

}  // namespace ulv
