// How tests print key combinations and published shortcut entries when an expectation about them fails.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"

#include <ostream>

namespace ulv::SuiteKeys {

inline void PrintTo(const Keys& k, std::ostream* os) {
    *os << k.display() << " (modifiers " << k.modifiers << ", key " << k.keyCode.value_or(-1) << ")";
}

inline void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.id << " " << rawValue(e.kind) << " " << e.display() << " what " << e.what << " on " << e.on << " either "
        << e.either << " changeable " << e.changeable << " warning " << e.appWarning.value_or("-");
}

}  // namespace ulv::SuiteKeys
