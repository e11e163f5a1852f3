// Fuzzes the shading readers: a list, request or took text that reads must write and read back the same.
#include "CommonCore/Notices/ShadingNotice.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ulv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool takes = ShadingNotice::takesRequests(text);
    if (const auto shaded = ShadingNotice::read(text)) {
        const std::string written = ShadingNotice::text(*shaded, takes);
        if (ShadingNotice::read(written) != shaded || ShadingNotice::takesRequests(written) != takes) std::abort();
    } else if (takes) {
        std::abort();  // a text that says it takes requests is a readable notice
    }
    if (const auto window = ShadingNotice::readShade(text)) {
        if (ShadingNotice::readShade(ShadingNotice::shadeText(*window)) != window) std::abort();
    }
    if (const auto took = ShadingNotice::Took::fromText(text)) {
        if (ShadingNotice::Took::fromText(took->text()) != took) std::abort();
    }
    return 0;
}
