// Pictures of a window's own pixmap on a private desktop: the pixmap named for a picture is never
// left on the server, also when the server answers too late (another client holds it meanwhile); a
// region pictured with chosen windows shows them in their stacking order and nothing else.
#include "Platform/Capture/Capture.h"
#include "Platform/Capture/Scaled.h"

#include "Platform/X11/Connection.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <array>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace ulv::Capture {
namespace {

X11::Deadline soon() { return X11::Deadline::after(5); }

class WindowPixmapTests : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(other.connected());
        ASSERT_TRUE(x);
        ASSERT_TRUE(x->hasWindowPixmaps());
        // A window of the other client's, redirected as a compositing manager would have it.
        xcb_connection_t* c = other.raw();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        visual = screen->root_visual;
        depth = screen->root_depth;
        window = xcb_generate_id(c);
        // Left alone by the window manager, so that it is on screen (and has a pixmap) once mapped.
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, other.root(), 10, 10, area.width, area.height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_composite_redirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_map_window(c, window);
        ASSERT_TRUE(other.sync());
    }
    void TearDown() override {
        if (window) xcb_destroy_window(other.raw(), window);
        other.sync();
    }

    // How many pixmaps this process holds once the server has done everything asked of it.
    std::optional<int> pixmapsHeld() {
        if (!x->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x->raw()), soon())) return std::nullopt;
        return other.pixmapsOf(::getpid());
    }

    test::XClient other;
    std::shared_ptr<X11::Connection> x = X11::Connection::shared();
    const Area area{0, 0, 64, 48};
    std::uint32_t window = 0;
    std::uint32_t visual = 0;
    int depth = 0;
};

TEST_F(WindowPixmapTests, APictureTakenInTimeAndOneTheServerAnsweredTooLateLeaveNoPixmapBehind) {
    const auto before = pixmapsHeld();
    ASSERT_TRUE(before);

    auto taken = ofWindowPixmap(*x, window, area, visual, depth, soon());
    ASSERT_TRUE(std::holds_alternative<Image>(taken)) << std::get<std::string>(taken);
    EXPECT_EQ(std::get<Image>(taken).width, area.width);
    EXPECT_EQ(pixmapsHeld(), before);

    ASSERT_TRUE(other.holdServer());
    auto late = ofWindowPixmap(*x, window, area, visual, depth, X11::Deadline::after(0.3));
    EXPECT_TRUE(std::holds_alternative<std::string>(late));
    ASSERT_TRUE(other.releaseServer());
    EXPECT_EQ(pixmapsHeld(), before) << "the pixmap named once the server answered again was freed";
}

TEST_F(WindowPixmapTests, AWindowThatIsNotRedirectedHasNoPixmapToRead) {
    xcb_composite_unredirect_window(other.raw(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    ASSERT_TRUE(other.sync());
    const auto before = pixmapsHeld();
    auto none = ofWindowPixmap(*x, window, area, visual, depth, soon());
    EXPECT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_EQ(pixmapsHeld(), before);
    EXPECT_FALSE(x->broken());
}

// Three windows of one colour each, mapped one over the other; the top one, covering the two, is not
// asked for: the picture shows the lower two's own pixels where it covers them.
TEST_F(WindowPixmapTests, ARegionWithChosenWindowsShowsThemInTheirStackingOrderAndNothingElse) {
    xcb_connection_t* c = other.raw();
    const auto coloured = [&](std::uint32_t pixel, std::int16_t at, std::uint16_t side) {
        const std::uint32_t w = xcb_generate_id(c);
        const std::uint32_t values[] = {pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, other.root(), at, at, side, side, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_composite_redirect_window(c, w, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_map_window(c, w);
        return w;
    };
    ASSERT_EQ(depth, 24) << "pixel values below are of a 24-bit true-colour screen";
    const std::uint32_t red = coloured(0xff0000, 100, 100), blue = coloured(0x0000ff, 150, 100),
                        green = coloured(0x00ff00, 90, 220);
    ASSERT_TRUE(other.sync());

    auto taken = scaledWindows({blue, red}, Area{100, 100, 200, 200}, 100, 100, soon());
    ASSERT_TRUE(std::holds_alternative<Image>(taken)) << std::get<std::string>(taken);
    const Image& image = std::get<Image>(taken);
    ASSERT_EQ(image.width, 100);
    const auto at = [&](int px, int py) {
        const std::uint8_t* p = image.pixel(px, py);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(10, 10), (std::array<int, 4>{255, 0, 0, 255})) << "the lower window's own pixels under one not asked for";
    EXPECT_EQ(at(40, 40), (std::array<int, 4>{0, 0, 255, 255})) << "the upper one over it, though given first";
    EXPECT_EQ(at(5, 95)[3], 0) << "where none of them lies";
    for (std::uint32_t w : {red, blue, green}) xcb_destroy_window(c, w);
    other.sync();
}

}  // namespace
}  // namespace ulv::Capture
