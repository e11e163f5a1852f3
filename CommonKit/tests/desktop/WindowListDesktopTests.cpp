// The window list names real windows front to back with owner, layer, bounds and on-screen state.
#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Desktop/WindowServer.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupport/ListedWindows.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>

namespace ulv {
namespace {

using namespace test;

// xterm's default font draws 80x24 characters in a 484x316 client; openbox adds a 1-pixel border
// and a 20-pixel title bar with a 5-pixel handle.
constexpr Rect framed(double x, double y) { return Rect(x, y, 486, 341); }

TEST(WindowListOfXterms, namesThemFrontToBackWithOwnerLayerBoundsAndOnScreenState) {
    Xterm back("list-back", "80x24+100+100");
    Xterm front("list-front", "80x24+700+300");
    ASSERT_TRUE(back.opened() && front.opened());

    ASSERT_TRUE(runUntil([&] {
        auto list = WindowList::onScreen(false);
        return placeOf(list, front.number()) >= 0 && placeOf(list, back.number()) > placeOf(list, front.number());
    }));
    const auto list = WindowList::onScreen(false);
    struct Expected {
        const Xterm& xterm;
        Rect bounds;
    };
    for (const Expected& e : {Expected{back, framed(100, 100)}, Expected{front, framed(700, 300)}}) {
        auto w = listed(list, e.xterm.number());
        ASSERT_TRUE(w) << e.xterm.title();
        EXPECT_EQ(w->pid, e.xterm.pid()) << e.xterm.title();
        EXPECT_EQ(w->layer, 0) << e.xterm.title();
        EXPECT_EQ(w->bounds, e.bounds) << e.xterm.title();
        EXPECT_EQ(w->alpha, 1.0) << e.xterm.title();
        EXPECT_TRUE(w->isOnScreen) << e.xterm.title();
    }
}

TEST(WindowListOfXterms, recordsCarryTheTitleAndTheOwnersName) {
    Xterm x("record-title", "80x24+50+50");
    ASSERT_TRUE(x.opened());
    auto records = WindowServer::descriptionsOf({x.number()});
    ASSERT_TRUE(records && records->size() == 1);
    const Plist& r = records->front();
    ASSERT_TRUE(r.find("kCGWindowName") && r.find("kCGWindowOwnerName"));
    EXPECT_EQ(*r.find("kCGWindowName")->asText(), "record-title");
    EXPECT_EQ(*r.find("kCGWindowOwnerName")->asText(), "XTerm");
}

TEST(WindowServerAtAPoint, namesTheClientInsideTheFrameThereAndNothingOverTheBareDesktop) {
    Xterm back("at-back", "80x24+100+100");
    Xterm front("at-front", "80x24+300+200");
    ASSERT_TRUE(back.opened() && front.opened());
    ASSERT_TRUE(runUntil([&] { return WindowServer::windowAt(400, 300) == front.number(); }))
        << "the front window where the two overlap";
    EXPECT_EQ(WindowServer::windowAt(150, 150), back.number());
    EXPECT_EQ(WindowServer::windowAt(301, 201), front.number()) << "its frame's title bar counts";
    EXPECT_FALSE(WindowServer::windowAt(1800, 1000));
    EXPECT_FALSE(WindowServer::windowAt(-50, 20)) << "a point off the screen";
}

TEST(WindowListOfXterms, windowNumberedFindsAnOpenWindowAndNoneOnceItHasClosed) {
    auto x = std::make_unique<Xterm>("numbered", "80x24+50+50");
    ASSERT_TRUE(x->opened());
    const std::uint32_t number = x->number();
    auto w = WindowList::window(number);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pid, x->pid());
    EXPECT_EQ(w->bounds, framed(50, 50));
    x.reset();
    EXPECT_TRUE(runUntil([&] { return !WindowList::window(number).has_value(); }));
}

TEST(WindowListOfXterms, aWindowOnAnotherDesktopIsListedButNotOnScreen) {
    Xterm x("elsewhere", "80x24+50+50");
    ASSERT_TRUE(x.opened());
    ASSERT_TRUE(test::XTools::moveToDesktop(x.number(), 1));
    EXPECT_TRUE(runUntil([&] {
        auto w = listed(WindowList::all(), x.number());
        return w && !w->isOnScreen && placeOf(WindowList::onScreen(true), x.number()) < 0;
    }));
}

TEST(WindowListOfXterms, alphaFollowsTheWindowOpacity) {
    Xterm x("translucent", "80x24+50+50");
    ASSERT_TRUE(x.opened());
    ASSERT_TRUE(test::XTools::setProperty(x.number(), "_NET_WM_WINDOW_OPACITY", "32c", "2147483647"));
    EXPECT_TRUE(runUntil([&] {
        auto w = WindowList::window(x.number());
        return w && w->alpha > 0.49 && w->alpha < 0.51;
    }));
}

// A window of our own, declaring itself the desktop or not, naming a pid (ours unless told) or not.
class OwnWindow {
public:
    explicit OwnWindow(bool desktopType, bool namesPid = true,
                       std::uint32_t namedPid = static_cast<std::uint32_t>(::getpid())) {
        c_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (desktopType) {
            const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
            const xcb_atom_t desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, type, XCB_ATOM_ATOM, 32, 1, &desktop);
        }
        if (namesPid) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &namedPid);
        }
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~OwnWindow() { xcb_disconnect(c_); }
    std::uint32_t number() const { return window_; }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
};

TEST(WindowListOfDesktop, onScreenWithoutDesktopElementsLeavesOutTheDesktopWindow) {
    OwnWindow desktop(true);
    ASSERT_TRUE(runUntil([&] { return placeOf(WindowList::onScreen(true), desktop.number()) >= 0; }));
    auto w = listed(WindowList::onScreen(true), desktop.number());
    ASSERT_TRUE(w);
    EXPECT_LT(w->layer, 0);
    EXPECT_EQ(w->pid, ::getpid());
    EXPECT_LT(placeOf(WindowList::onScreen(false), desktop.number()), 0);
    EXPECT_LT(placeOf(WindowList::all(), desktop.number()), 0);
}

TEST(WindowListOwner, isAskedOfTheServerWhenTheWindowDoesNotNameIt) {
    OwnWindow silent(false, false);
    ASSERT_TRUE(runUntil([&] { return placeOf(WindowList::onScreen(false), silent.number()) >= 0; }));
    auto w = listed(WindowList::onScreen(false), silent.number());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pid, ::getpid());
    EXPECT_EQ(w->layer, 0);
}

TEST(WindowListOwner, isTheServersWordWhenTheWindowNamesAnotherProcess) {
    // A client may write any pid into its window; the server knows which process connected.
    OwnWindow liar(false, true, 1);
    ASSERT_TRUE(runUntil([&] { return placeOf(WindowList::onScreen(false), liar.number()) >= 0; }));
    auto w = listed(WindowList::onScreen(false), liar.number());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pid, ::getpid());
}

}  // namespace
}  // namespace ulv
