// Pixels of the server's images as RGBA: channel masks of any width, both byte orders, alpha only
// at depth 32, and short data refused.
#include "Platform/Capture/Capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ulv::Capture {
namespace {

std::vector<std::uint8_t> words(const std::vector<std::uint32_t>& pixels, bool lsbFirst) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t p : pixels) {
        const std::array<std::uint8_t, 4> b{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                            static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
        if (lsbFirst) out.insert(out.end(), b.begin(), b.end());
        else out.insert(out.end(), b.rbegin(), b.rend());
    }
    return out;
}

struct Case {
    const char* what;
    std::uint32_t pixel;
    std::uint32_t red, green, blue;
    int depth;
    std::array<std::uint8_t, 4> rgba;
};

TEST(CaptureConverted, readsEachChannelByItsMask) {
    const Case cases[] = {
        {"depth 24 is opaque whatever the top byte holds", 0x00336699, 0xFF0000, 0xFF00, 0xFF, 24, {0x33, 0x66, 0x99, 255}},
        {"depth 24 leaves out a top byte that holds something", 0xAB336699, 0xFF0000, 0xFF00, 0xFF, 24, {0x33, 0x66, 0x99, 255}},
        {"depth 32 takes alpha from the bits left over", 0x80402010, 0xFF0000, 0xFF00, 0xFF, 32, {0x40, 0x20, 0x10, 0x80}},
        {"channels in another order", 0x00112233, 0xFF, 0xFF00, 0xFF0000, 24, {0x33, 0x22, 0x11, 255}},
        {"five and six bit channels are widened to eight", 0x0000F81F, 0xF800, 0x07E0, 0x001F, 24, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        for (bool lsb : {true, false}) {
            auto data = words({c.pixel}, lsb);
            auto image = converted(data.data(), data.size(), 1, 1, c.red, c.green, c.blue, c.depth, lsb);
            ASSERT_TRUE(image) << c.what;
            EXPECT_EQ((std::array<std::uint8_t, 4>{image->rgba[0], image->rgba[1], image->rgba[2], image->rgba[3]}),
                      c.rgba)
                << c.what << (lsb ? " (least significant byte first)" : " (most significant byte first)");
        }
    }
}

// The usual layout is read many pixels at a time: every pixel of a row longer than that, the ones
// left at its end included, comes out as each channel's mask says.
TEST(CaptureConverted, readsTheUsualLayoutAtEveryPixelOfALongRow) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 11; ++i) pixels.push_back(0x01020304u * (i + 1) + (i << 28));
    auto data = words(pixels, true);
    for (int depth : {24, 32}) {
        auto image = converted(data.data(), data.size(), 11, 1, 0xFF0000, 0xFF00, 0xFF, depth, true);
        ASSERT_TRUE(image);
        for (int i = 0; i < 11; ++i) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(i)];
            const std::array<std::uint8_t, 4> wanted{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                                     static_cast<std::uint8_t>(p),
                                                     depth == 32 ? static_cast<std::uint8_t>(p >> 24) : std::uint8_t{255}};
            const std::uint8_t* got = image->pixel(i, 0);
            EXPECT_EQ((std::array<std::uint8_t, 4>{got[0], got[1], got[2], got[3]}), wanted) << "pixel " << i << ", depth " << depth;
        }
    }
}

TEST(CaptureConverted, keepsRowsFromTheTopAndRefusesShortData) {
    auto data = words({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, true);
    auto image = converted(data.data(), data.size(), 2, 2, 0xFF0000, 0xFF00, 0xFF, 24, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(1, 0)[1], 255) << "second pixel of the top row is green";
    EXPECT_EQ(image->pixel(0, 1)[2], 255) << "first pixel of the second row is blue";
    EXPECT_FALSE(converted(data.data(), data.size() - 1, 2, 2, 0xFF0000, 0xFF00, 0xFF, 24, true));
    EXPECT_FALSE(converted(data.data(), data.size(), 0, 2, 0xFF0000, 0xFF00, 0xFF, 24, true));
}

}  // namespace
}  // namespace ulv::Capture
