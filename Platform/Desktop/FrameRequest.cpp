// Asking the window manager for the frame of a window it has not framed yet, and waiting for the
// property it sets in answer.
#include "Platform/Desktop/FrameRequest.h"

#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

namespace ulv::FrameRequest {

using X11::Atom;

std::optional<FrameExtents> forNewWindow(X11::Deadline deadline) {
    // Its own connection: the answer comes as an event, and the shared connection's events are nobody's.
    auto x = X11::Connection::open(deadline);
    if (!x) return std::nullopt;
    xcb_connection_t* c = x->raw();
    const xcb_window_t probe = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    x->tellWindowManager(probe, Atom::_NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0});

    std::optional<FrameExtents> answer;
    while (!answer) {
        auto event = x->waitEvent(deadline);
        if (!event) break;
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (changed->window != probe || changed->atom != x->atom(Atom::_NET_FRAME_EXTENTS)) continue;
        auto value = x->reply<xcb_get_property_reply_t>(
            xcb_get_property(c, 0, probe, x->atom(Atom::_NET_FRAME_EXTENTS), XCB_ATOM_CARDINAL, 0, 4), deadline);
        auto v = X11::cardinals(value.get());
        if (v.size() == 4) answer = FrameExtents{v[0], v[1], v[2], v[3]};
        else break;
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answer;
}

}  // namespace ulv::FrameRequest
