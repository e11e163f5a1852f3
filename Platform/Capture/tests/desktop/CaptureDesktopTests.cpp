// Pictures of a window's own pixmap on a private desktop: the pixmap named for a picture is never
// left on the server, also when the server answers too late (another client holds it meanwhile).
#include "Platform/Capture/Capture.h"

#include "Platform/X11/Connection.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ulv::Capture
