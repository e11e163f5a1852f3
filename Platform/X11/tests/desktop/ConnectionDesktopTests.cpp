// The X11 base against a real server: the atom table as the server names it, extra atoms, replies
// and request checks under deadlines (also while another client holds the server), and events.
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace ulv::X11 {
namespace {

Deadline soon() { return Deadline::after(5); }

// Another client of the same server, with nothing of ours in between.
using OtherClient = test::XClient;

TEST(X11Connection, internsEveryAtomOfTheTableUnderItsOwnName) {
    auto x = Connection::open(soon());
    ASSERT_TRUE(x);
    OtherClient other;
    for (std::size_t i = 0; i < atomCount; ++i) {
        const auto a = static_cast<Atom>(i);
        EXPECT_NE(x->atom(a), static_cast<xcb_atom_t>(XCB_NONE)) << nameOf(a);
        EXPECT_EQ(x->atom(a), other.intern(nameOf(a))) << nameOf(a);
    }
}

TEST(X11Connection, internsAnExtraAtomByNameOnceAndKnowsTheTableByName) {
    auto x = Connection::open(soon());
    ASSERT_TRUE(x);
    OtherClient other;
    const std::string name = "_ULV_TEST_ATOM_" + std::to_string(::getpid());
    const auto first = x->intern(name, soon());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, other.intern(name));
    // Remembered: no deadline is needed for the second time.
    EXPECT_EQ(x->intern(name, Deadline::after(0)), first);
    EXPECT_EQ(x->intern("_NET_WM_PID", Deadline::after(0)), x->atom(Atom::_NET_WM_PID));
    EXPECT_FALSE(x->intern("", soon()));
}

TEST(X11Connection, sharedIsOneConnectionAndOpenGivesAnother) {
    auto shared = Connection::shared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(Connection::shared(), shared);
    auto own = Connection::open(soon());
    ASSERT_TRUE(own);
    EXPECT_NE(own->raw(), shared->raw());
    EXPECT_EQ(own->root(), shared->root());
}

TEST(X11Connection, givesNoReplyForAnXErrorAndStaysUsable) {
    auto x = Connection::open(soon());
    ASSERT_TRUE(x);
    const xcb_window_t missing = xcb_generate_id(x->raw());  // never created
    EXPECT_FALSE(x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), missing), soon()));
    EXPECT_FALSE(x->broken());
    EXPECT_TRUE(x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), x->root()), soon()));
}

TEST(X11Connection, checkSaysTheErrorCodeOfACheckedRequestAndZeroWhenItWorked) {
    auto x = Connection::open(soon());
    ASSERT_TRUE(x);
    const xcb_window_t missing = xcb_generate_id(x->raw());
    EXPECT_EQ(x->check(xcb_map_window_checked(x->raw(), missing), soon()), XCB_WINDOW);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    EXPECT_EQ(x->check(xcb_change_window_attributes_checked(x->raw(), x->root(), XCB_CW_EVENT_MASK, &mask), soon()), 0);
    // A second check of a request answered already needs no round trip.
    const auto a = xcb_map_window_checked(x->raw(), missing);
    const auto b = xcb_map_window_checked(x->raw(), missing);
    EXPECT_EQ(x->check(b, soon()), XCB_WINDOW);
    EXPECT_EQ(x->check(a, Deadline::after(0)), XCB_WINDOW);
}

TEST(X11Connection, waitsNoLongerThanTheDeadlineWhileAnotherClientHoldsTheServer) {
    auto x = Connection::open(soon());
    ASSERT_TRUE(x);
    OtherClient holder;
    ASSERT_TRUE(reply<xcb_get_input_focus_reply_t>(holder.raw(), (xcb_grab_server(holder.raw()), xcb_get_input_focus(holder.raw())),
                                                   soon()));
    EXPECT_FALSE(x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), x->root()), Deadline::after(0.2)));
    const xcb_window_t missing = xcb_generate_id(x->raw());
    EXPECT_FALSE(x->check(xcb_map_window_checked(x->raw(), missing), Deadline::after(0.2)));
    EXPECT_FALSE(x->waitEvent(Deadline::after(0.2)));

    xcb_ungrab_server(holder.raw());
    xcb_flush(holder.raw());
    // The late answers are dropped, not handed to the next question.
    auto geometry = x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), x->root()), soon());
    ASSERT_TRUE(geometry);
    EXPECT_GT(geometry->width, 0);
    EXPECT_FALSE(x->broken());
}

TEST(X11Connection, waitsForAnEventItSelectedAndReadsItsProperty) {
    auto watcher = Connection::open(soon());
    ASSERT_TRUE(watcher);
    OtherClient other;
    const xcb_window_t w = xcb_generate_id(other.raw());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other.raw())).data;
    xcb_create_window(other.raw(), XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    ASSERT_TRUE(reply<xcb_get_input_focus_reply_t>(other.raw(), xcb_get_input_focus(other.raw()), soon()));

    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    ASSERT_EQ(watcher->check(xcb_change_window_attributes_checked(watcher->raw(), w, XCB_CW_EVENT_MASK, &mask), soon()), 0);
    EXPECT_FALSE(watcher->pollEvent());
    const std::uint32_t values[] = {7, 0xFFFFFFFFu};
    xcb_change_property(other.raw(), XCB_PROP_MODE_REPLACE, w, watcher->atom(Atom::_NET_WM_DESKTOP), XCB_ATOM_CARDINAL, 32, 2,
                        values);
    xcb_flush(other.raw());
    auto event = watcher->waitEvent(soon());
    ASSERT_TRUE(event);
    ASSERT_EQ(event->response_type & 0x7F, XCB_PROPERTY_NOTIFY);
    EXPECT_EQ(reinterpret_cast<xcb_property_notify_event_t*>(event.get())->atom, watcher->atom(Atom::_NET_WM_DESKTOP));

    auto r = watcher->reply<xcb_get_property_reply_t>(
        xcb_get_property(watcher->raw(), 0, w, watcher->atom(Atom::_NET_WM_DESKTOP), XCB_ATOM_CARDINAL, 0, 4), soon());
    ASSERT_TRUE(r);
    EXPECT_EQ(cardinal(r.get()), 7u);
    const auto read = cardinals(r.get());
    EXPECT_EQ(std::vector<std::uint32_t>(read.begin(), read.end()), (std::vector<std::uint32_t>{7, 0xFFFFFFFFu}));
    EXPECT_FALSE(bytes(r.get()));  // not a format-8 value
}

TEST(X11Connection, opensNothingWithoutAReachableDisplay) {
    const std::string display = std::getenv("DISPLAY");
    for (const char* value : {"", ":4095"}) {
        ::setenv("DISPLAY", value, 1);
        EXPECT_FALSE(Connection::open(soon())) << '"' << value << '"';
    }
    ::setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace ulv::X11
