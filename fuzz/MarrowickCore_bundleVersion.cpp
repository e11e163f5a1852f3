// Fuzzes the reading of a bundle's version texts: the bytes up to the first zero byte are the short
// version, the rest (when there is a zero byte) the build. What reads must compare as an order and
// read back from its own parts unchanged.
#include "MarrowickCore/Versions/BundleVersion.h"

#include "CommonCore/Suite/AppVersion.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ulv::marrowick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto zero = bytes.find('\0');
    const std::string shortVersion = bytes.substr(0, zero);
    const std::optional<std::string> build =
        zero == std::string::npos ? std::nullopt : std::optional<std::string>(bytes.substr(zero + 1));

    const auto version = BundleVersion::make(shortVersion, build);
    if (version.has_value() == shortVersion.empty()) std::abort();
    if (!version) return 0;
    if (version->text != ulv::AppVersion::text(shortVersion, build)) std::abort();
    for (auto part : version->parts)
        if (part < 0) std::abort();

    // An order: every pair is exactly one of smaller, equal and greater, and each is its own equal.
    const auto other = BundleVersion::make(std::string("1.2.3"), std::string("4"));
    const int held = int(*version < *other) + int(*version == *other) + int(*other < *version);
    if (held != 1 || !(*version == *version) || *version < *version) std::abort();

    // The parts written out read back as the same parts.
    if (!version->parts.empty()) {
        const auto again = BundleVersion::make(version->partsText(), std::nullopt);
        if (!again || again->parts != version->parts) std::abort();
    }
    return 0;
}
