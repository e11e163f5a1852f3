// The pixels of a picture come from the X server, in a reply or in memory it shares: any bytes, at
// any layout, give a whole picture or, when too few, none.
#include "Platform/Capture/Capture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Width, height, three masks, depth and byte order, then the pixels.
    constexpr std::size_t head = 2 + 2 + 12 + 1;
    if (size < head) return 0;
    const int width = data[0] | (data[1] & 0x3) << 8;
    const int height = data[2] | (data[3] & 0x3) << 8;
    std::uint32_t masks[3];
    std::memcpy(masks, data + 4, sizeof masks);
    // The layouts servers use most, so that their quick ways are reached, as well as any masks.
    if (data[16] & 0x4) {
        masks[0] = 0xff0000;
        masks[1] = 0xff00;
        masks[2] = 0xff;
    }
    const int depth = data[16] & 0x1 ? 32 : 24;
    const bool lsbFirst = (data[16] & 0x2) != 0;
    const std::size_t length = size - head;
    auto image = ulv::Capture::converted(data + head, length, width, height, masks[0], masks[1], masks[2], depth, lsbFirst);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool enough = width > 0 && height > 0 && length >= pixels * 4;
    if (image.has_value() != enough) std::abort();
    if (image && (image->width != width || image->height != height || image->rgba.size() != pixels * 4)) std::abort();
    if (image && depth == 24)
        for (std::size_t i = 3; i < image->rgba.size(); i += 4)
            if (image->rgba[i] != 255) std::abort();
    return 0;
}
