// Icons and parts lists come from other programs' window properties: any bytes must read safely,
// and what is read must lie within them.
#include "Platform/Desktop/PropertyValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    if (auto icon = ulv::PropertyValues::widestIcon(words))
        if (icon->width < 1 || icon->height < 1 ||
            icon->argb.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height) ||
            icon->argb.size() > words.size())
            std::abort();
    for (const auto& name : ulv::PropertyValues::partNames(std::string_view(reinterpret_cast<const char*>(data), size)))
        if (name.empty() || name.find('\0') != std::string::npos) std::abort();
    return 0;
}
