// Where the shared suite state is kept: the live preferences domains, or memory in tests.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <optional>
#include <string_view>

namespace ulv {

class SuiteStateStore {
public:
    virtual ~SuiteStateStore() = default;
    virtual std::optional<Plist> value(std::string_view key, std::string_view in) const = 0;
    // No value removes the key.
    virtual void set(std::optional<Plist> value, std::string_view key, std::string_view in) = 0;
};

}  // namespace ulv
