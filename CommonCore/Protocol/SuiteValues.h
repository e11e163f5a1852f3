// The values of a command or an answer as bytes: written as a binary property list, read from any format.
#pragma once

#include "Platform/PropertyList/Plist.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <span>

namespace ulv::SuiteValues {

// What reading the values of one command or answer, or a whole frame's payload, may take: no more
// input than a frame carries, and a value that stays small however often the list names one object.
inline constexpr PropertyList::Limits limits{65536, 16u << 20};

// The binary property list of the dictionary.
Plist::Data encode(const Plist::Dictionary& values);
// The dictionary the bytes hold; empty for empty bytes, unreadable bytes or a top object of another kind.
Plist::Dictionary decode(std::span<const std::uint8_t> bytes);

}  // namespace ulv::SuiteValues
