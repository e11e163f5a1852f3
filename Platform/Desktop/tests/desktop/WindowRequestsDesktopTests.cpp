// Requests to the window manager on a real desktop: a window raised under a dock, which the manager
// keeps in front of every ordinary window, is in front of the others as soon as the raise is done.
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowRequests.h"
#include "Platform/X11/Connection.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ulv {
namespace {

using test::runUntil;
using test::Xterm;

// Where the window stands among the managed windows, front first; none when it is not among them.
std::optional<std::size_t> placeOf(X11::Connection& x, xcb_window_t window) {
    auto order = WindowReader::clientsFrontToBack(x, X11::Deadline::after(5));
    if (!order) return std::nullopt;
    const auto at = std::find(order->begin(), order->end(), window);
    if (at == order->end()) return std::nullopt;
    return std::size_t(at - order->begin());
}

// A raise waits for the window manager to put the window in front; a dock in front of it, as a
// panel or a tray stands on every desktop, does not keep the raise waiting until its deadline.
TEST(WindowRequestsOfXterms, raiseEndsOnceTheWindowIsInFrontOfItsLayerThoughADockStandsBeforeIt) {
    auto x = X11::Connection::open(X11::Deadline::after(5));
    ASSERT_TRUE(x);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->raw())).data;
    const xcb_window_t dock = xcb_generate_id(x->raw());
    xcb_create_window(x->raw(), XCB_COPY_FROM_PARENT, dock, x->root(), 0, 0, 400, 24, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t dockType = x->atom(X11::Atom::_NET_WM_WINDOW_TYPE_DOCK);
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, dock, x->atom(X11::Atom::_NET_WM_WINDOW_TYPE), XCB_ATOM_ATOM, 32, 1,
                        &dockType);
    xcb_map_window(x->raw(), dock);
    xcb_flush(x->raw());

    Xterm a("raised-a", "60x12+100+100"), b("raised-b", "60x12+200+200");
    ASSERT_TRUE(a.opened() && b.opened());
    const auto dockInFront = [&] {
        const auto d = placeOf(*x, dock), pa = placeOf(*x, a.number()), pb = placeOf(*x, b.number());
        return d && pa && pb && *d < *pa && *d < *pb;
    };
    ASSERT_TRUE(runUntil(dockInFront)) << "the dock stands in front of both";

    for (const Xterm* raised : {&a, &b, &a}) {
        const Xterm* other = raised == &a ? &b : &a;
        const auto deadline = X11::Deadline::after(10);
        EXPECT_TRUE(WindowRequests::raise(raised->number(), deadline));
        EXPECT_FALSE(deadline.passed()) << raised->title() << ": done once in front, not at the deadline";
        const auto place = placeOf(*x, raised->number()), otherPlace = placeOf(*x, other->number());
        ASSERT_TRUE(place && otherPlace);
        EXPECT_LT(*place, *otherPlace) << raised->title() << " in front of " << other->title();
        EXPECT_TRUE(dockInFront()) << "the dock still in front of both";
    }
}

}  // namespace
}  // namespace ulv
