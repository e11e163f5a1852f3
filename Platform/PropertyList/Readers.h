// The three property-list readers behind PropertyList::read, one per format.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ulv::PropertyList {

// Collections nest at most this deep in anything we read; deeper input is refused.
inline constexpr int maximumNesting = 512;

std::optional<Plist> readBinary(std::span<const std::uint8_t> bytes);
std::optional<Plist> readXml(std::span<const std::uint8_t> bytes);
std::optional<Plist> readOpenStep(std::string_view text);

}  // namespace ulv::PropertyList
