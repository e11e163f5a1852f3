// The server's clock as a real server answers it: an event it stamps now reads as now.
#include "Platform/X11/Connection.h"
#include "Platform/X11/ServerClock.h"

#include <gtest/gtest.h>

namespace ulv::X11 {
namespace {

TEST(ServerClockDesktop, AFreshEventOfTheServerReadsAsJustNow) {
    const auto clock = ServerClock::calibrate(Deadline::after(5));
    ASSERT_TRUE(clock);
    EXPECT_LT(clock->uncertainty(), 0.5);

    auto x = Connection::open(Deadline::after(5));
    ASSERT_TRUE(x);
    xcb_connection_t* c = x->raw();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    const Uptime asked = Uptime::now();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "x");
    xcb_flush(c);
    std::optional<std::uint32_t> stamp;
    while (!stamp) {
        auto event = x->waitEvent(Deadline::after(5));
        ASSERT_TRUE(event);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) stamp = reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
    }
    const Uptime heard = Uptime::now();
    const Uptime at = clock->uptimeOf(*stamp, heard);
    // Within the round trip, give or take the server's millisecond steps and the calibration.
    EXPECT_GT(at.seconds, asked.seconds - 0.05 - clock->uncertainty());
    EXPECT_LT(at.seconds, heard.seconds + 0.05 + clock->uncertainty());
}

}  // namespace
}  // namespace ulv::X11
