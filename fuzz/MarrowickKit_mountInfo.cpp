// Fuzzes the mount table reader: any bytes, read as the kernel's mountinfo text, and the lookup of a
// path among what was read.
#include "MarrowickKit/Places/Volumes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto mounts = ulv::marrowick::Volumes::readMountInfo(text);
    if (auto mount = ulv::marrowick::Volumes::mountOf("/media/user/Image/Ulvastra.app", mounts))
        ulv::marrowick::Volumes::isDiskImage(*mount, [](const std::string&) { return false; });
    return 0;
}
