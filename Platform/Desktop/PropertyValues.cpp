// Bounds first: every count is checked against what is left of the value before it is used.
#include "Platform/Desktop/PropertyValues.h"

namespace ulv::PropertyValues {

std::optional<Icon> widestIcon(std::span<const std::uint32_t> value) {
    std::optional<Icon> widest;
    std::size_t at = 0;
    while (value.size() - at >= 2) {
        const std::uint64_t w = value[at], h = value[at + 1];
        if (w == 0 || h == 0 || w > largestIconSide || h > largestIconSide || w * h > value.size() - at - 2) break;
        if (!widest || static_cast<int>(w) > widest->width) {
            const auto first = value.begin() + static_cast<std::ptrdiff_t>(at + 2);
            widest = Icon{static_cast<int>(w), static_cast<int>(h),
                          std::vector<std::uint32_t>(first, first + static_cast<std::ptrdiff_t>(w * h))};
        }
        at += 2 + static_cast<std::size_t>(w * h);
    }
    return widest;
}

std::vector<std::string> partNames(std::string_view value) {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from < value.size()) {
        const std::size_t end = std::min(value.find('\0', from), value.size());
        if (end > from) names.emplace_back(value.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

}  // namespace ulv::PropertyValues
