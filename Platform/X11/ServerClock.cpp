// Reading the server's clock by a property change on a window of our own, whose notice carries the
// server's time stamp.
#include "Platform/X11/ServerClock.h"

#include "Platform/X11/Connection.h"

#include <cmath>
#include <limits>

namespace ulv::X11 {

namespace {

constexpr double wrapMilliseconds = 4294967296.0;
constexpr int samples = 3;

}  // namespace

ServerClock ServerClock::fromSample(std::uint32_t stamp, Uptime asked, Uptime heard) {
    const double halfway = (asked.seconds + heard.seconds) / 2;
    return ServerClock(halfway - stamp / 1000.0, std::max(0.0, heard.since(asked)) / 2);
}

Uptime ServerClock::uptimeOf(std::uint32_t stamp, Uptime now) const {
    // What the server's clock reads now, in its 32 bits; the stamp's distance from it, signed.
    double serverNow = std::fmod(std::round((now.seconds - zero_) * 1000), wrapMilliseconds);
    if (serverNow < 0) serverNow += wrapMilliseconds;
    const auto reading = static_cast<std::uint32_t>(serverNow);
    const auto before = static_cast<std::int32_t>(reading - stamp);
    return Uptime{now.seconds - before / 1000.0};
}

std::optional<ServerClock> ServerClock::calibrate(Deadline deadline) {
    auto x = Connection::open(deadline);
    if (!x) return std::nullopt;
    xcb_connection_t* c = x->raw();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, x->root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    std::optional<ServerClock> best;
    for (int i = 0; i < samples; ++i) {
        const Uptime asked = Uptime::now();
        // Appending nothing changes no value, yet the server stamps the notice of the change.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        std::optional<std::uint32_t> stamp;
        while (!stamp) {
            auto event = x->waitEvent(deadline);
            if (!event) break;
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (notice->window == window) stamp = notice->time;
            }
        }
        if (!stamp) break;
        const ServerClock sample = fromSample(*stamp, asked, Uptime::now());
        if (!best || sample.uncertainty() < best->uncertainty()) best = sample;
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return best;
}

}  // namespace ulv::X11
