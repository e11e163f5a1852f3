// Reading what other programs write in their windows' properties: the icons a window carries and
// the parts a suite window publishes. Any bytes may stand there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::PropertyValues {

// An icon's pixels, ARGB one word a pixel, rows from the top.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    friend bool operator==(const Icon&, const Icon&) = default;
};

// The largest side an icon may have.
inline constexpr std::uint32_t largestIconSide = 1024;

// The widest whole icon of a _NET_WM_ICON value (width, height, then that many pixels, again and
// again); reading stops at the first icon that is empty, too large or cut short.
std::optional<Icon> widestIcon(std::span<const std::uint32_t> value);

// The identifiers of a parts list: texts ended by NUL bytes, empty ones left out.
std::vector<std::string> partNames(std::string_view value);

}  // namespace ulv::PropertyValues
