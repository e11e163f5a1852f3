// Pixels read through memory shared with the server and in the reply are the same pixels, at every
// size, one too large for a segment included; segments are reused rather than one left on the
// server for each picture.
#include "Platform/Capture/PixelRead.h"

#include "Platform/X11/Connection.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <array>
#include <unistd.h>
#include <xcb/xcb.h>

namespace ulv::Capture {
namespace {

X11::Deadline soon() { return X11::Deadline::after(5); }

class PixelReadTests : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(other.connected());
        ASSERT_TRUE(x);
        ASSERT_TRUE(x->hasSharedMemory()) << "the private desktop's server offers shared memory";
        ASSERT_EQ(xcb_setup_roots_iterator(xcb_get_setup(other.raw())).data->root_depth, 24)
            << "pixel values below are of a 24-bit true-colour screen";
    }

    // A pixmap of the other client's: a background with a few rectangles of their own colours,
    // one at each edge, so that a row or a column out of place shows.
    std::uint32_t patterned(int width, int height) {
        xcb_connection_t* c = other.raw();
        const xcb_pixmap_t p = xcb_generate_id(c);
        xcb_create_pixmap(c, 24, p, other.root(), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, p, 0, nullptr);
        const auto fill = [&](std::uint32_t pixel, int px, int py, int w, int h) {
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &pixel);
            const xcb_rectangle_t r{static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), static_cast<std::uint16_t>(w),
                                    static_cast<std::uint16_t>(h)};
            xcb_poly_fill_rectangle(c, p, gc, 1, &r);
        };
        fill(0x102030, 0, 0, width, height);
        fill(0xff8040, 1, 0, 3, 2);
        fill(0x336699, width - 1, 0, 1, height);
        fill(0x00ff7f, 0, height - 1, width - 1, 1);
        xcb_free_gc(c, gc);
        pixmaps.push_back(p);
        return p;
    }

    void TearDown() override {
        for (std::uint32_t p : pixmaps) xcb_free_pixmap(other.raw(), p);
        other.sync();
    }

    // The segments this process has on the server once the server has done everything asked of it.
    std::optional<int> segmentsHeld() {
        if (!x->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x->raw()), soon())) return std::nullopt;
        return other.resourcesOf(::getpid(), "ShmSeg");
    }

    test::XClient other;
    std::shared_ptr<X11::Connection> x = X11::Connection::shared();
    std::vector<std::uint32_t> pixmaps;
    const Layout screen{0xff0000, 0xff00, 0xff, 24};
};

std::array<int, 4> at(const Image& image, int px, int py) {
    const std::uint8_t* p = image.pixel(px, py);
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(PixelReadTests, TheSharedWayAndTheReplyGiveTheSamePixelsAtEverySize) {
    struct Size {
        const char* what;
        int width, height;
    };
    const Size sizes[] = {
        {"fewer pixels than a row of words", 7, 5},
        {"a card's size", 384, 216},
        {"too large for a segment", 2100, 2100},
    };
    for (const Size& size : sizes) {
        const std::uint32_t from = patterned(size.width, size.height);
        ASSERT_TRUE(other.sync());
        const Area whole{0, 0, size.width, size.height};
        auto shared = readPixels(*x, from, whole, screen, soon());
        auto replied = readPixels(*x, from, whole, screen, soon(), Way::reply);
        ASSERT_TRUE(std::holds_alternative<Image>(shared)) << size.what << ": " << std::get<std::string>(shared);
        ASSERT_TRUE(std::holds_alternative<Image>(replied)) << size.what << ": " << std::get<std::string>(replied);
        const Image& image = std::get<Image>(shared);
        EXPECT_TRUE(image == std::get<Image>(replied)) << size.what;
        EXPECT_EQ(at(image, 0, 0), (std::array<int, 4>{0x10, 0x20, 0x30, 255})) << size.what;
        EXPECT_EQ(at(image, 3, 1), (std::array<int, 4>{0xff, 0x80, 0x40, 255})) << size.what;
        EXPECT_EQ(at(image, size.width - 1, 2), (std::array<int, 4>{0x33, 0x66, 0x99, 255})) << size.what;
        EXPECT_EQ(at(image, size.width - 2, size.height - 1), (std::array<int, 4>{0x00, 0xff, 0x7f, 255})) << size.what;

        // A part inside, read from its corner.
        const Area part{1, 1, size.width - 1, size.height - 1};
        auto inner = readPixels(*x, from, part, screen, soon());
        ASSERT_TRUE(std::holds_alternative<Image>(inner)) << size.what;
        EXPECT_EQ(at(std::get<Image>(inner), 2, 0), (std::array<int, 4>{0xff, 0x80, 0x40, 255})) << size.what;
        EXPECT_EQ(at(std::get<Image>(inner), size.width - 3, size.height - 2), (std::array<int, 4>{0x00, 0xff, 0x7f, 255}))
            << size.what;
    }
}

TEST_F(PixelReadTests, SegmentsAreReusedRatherThanOneLeftForEachPicture) {
    const std::uint32_t from = patterned(1200, 900);
    ASSERT_TRUE(other.sync());
    for (int i = 0; i < 30; ++i) {
        const int width = 40 + 37 * i, height = 30 + 29 * i;
        auto read = readPixels(*x, from, Area{0, 0, width, height}, screen, soon());
        ASSERT_TRUE(std::holds_alternative<Image>(read)) << std::get<std::string>(read);
    }
    const auto held = segmentsHeld();
    ASSERT_TRUE(held);
    EXPECT_GE(*held, 1) << "the pictures were read through shared memory";
    EXPECT_LE(*held, 2) << "segments kept for reuse, not one for each picture";
}

TEST_F(PixelReadTests, APictureOfADrawableThatIsGoneIsAProblemAndSpoilsNothing) {
    auto none = readPixels(*x, 0x7ffffff0, Area{0, 0, 10, 10}, screen, soon());
    EXPECT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_FALSE(x->broken());
    const std::uint32_t from = patterned(10, 10);
    ASSERT_TRUE(other.sync());
    auto after = readPixels(*x, from, Area{0, 0, 10, 10}, screen, soon());
    ASSERT_TRUE(std::holds_alternative<Image>(after)) << std::get<std::string>(after);
    EXPECT_EQ(at(std::get<Image>(after), 9, 5), (std::array<int, 4>{0x33, 0x66, 0x99, 255}));
}

}  // namespace
}  // namespace ulv::Capture
