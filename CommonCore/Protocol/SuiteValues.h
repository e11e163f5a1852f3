// The values of a command or an answer as bytes: written as a binary property list, read from any format.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <span>

namespace ulv::SuiteValues {

// The binary property list of the dictionary.
Plist::Data encode(const Plist::Dictionary& values);
// The dictionary the bytes hold; empty for empty bytes, unreadable bytes or a top object of another kind.
Plist::Dictionary decode(std::span<const std::uint8_t> bytes);

}  // namespace ulv::SuiteValues
