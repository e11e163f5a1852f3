// Encoding and decoding the values that travel in commands and answers.
#include "CommonCore/Protocol/SuiteValues.h"

#include "Platform/PropertyList/PropertyList.h"

namespace ulv::SuiteValues {

// Every property-list value has a binary form, so encoding cannot fail here.
Plist::Data encode(const Plist::Dictionary& values) { return PropertyList::writeBinary(Plist(values)); }

Plist::Dictionary decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    auto value = PropertyList::read(bytes, limits);
    if (!value || !value->isDictionary()) return {};
    return std::move(*value->asDictionary());
}

}  // namespace ulv::SuiteValues
