// Window titles come from other programs' properties: any bytes must become well-formed UTF-8.
#include "Platform/Desktop/WindowFacts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = ulv::WindowRules::titleText(bytes, utf8);
    // Well-formed text passes through unchanged.
    if (ulv::WindowRules::titleText(text, true) != text) std::abort();
    return 0;
}
