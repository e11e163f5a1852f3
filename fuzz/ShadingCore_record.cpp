// Fuzzes the reader of the record of rolled-up windows: what reads must write and read back the same.
#include "ShadingCore/Record/ParkedFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace ulv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = ParkedFile::decode(std::span<const std::uint8_t>(data, size));
    if (!decoded.isArray && (!decoded.records.empty() || decoded.unreadable != 0)) std::abort();
    if (decoded.keepsAside() != (!decoded.isArray || decoded.unreadable > 0 || decoded.beyond > 0)) std::abort();
    if (decoded.records.size() > ParkedFile::mostRecords || (decoded.beyond > 0 && decoded.records.size() != ParkedFile::mostRecords))
        std::abort();

    // Whatever was read holds only values the writer can write.
    const auto encoded = ParkedFile::encode(decoded.records);
    if (encoded.error) std::abort();
    const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(encoded.bytes.data()),
                                                     encoded.bytes.size());
    const auto again = ParkedFile::decode(bytes);
    if (!again.isArray || again.unreadable != 0 || again.records != decoded.records) std::abort();
    return 0;
}
