// Reading RandR monitors, the work area and the pointer.
#include "Platform/Desktop/Displays.h"

#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <xcb/randr.h>

#include <algorithm>

namespace ulv::Displays {

using X11::Atom;

ScreenRect usablePart(const ScreenRect& b, const std::optional<ScreenRect>& work) {
    if (!work) return b;
    const double left = std::max(b.x, work->x);
    const double top = std::max(b.y, work->y);
    const double right = std::min(b.x + b.width, work->x + work->width);
    const double bottom = std::min(b.y + b.height, work->y + work->height);
    // A work area that misses the display says nothing about it.
    if (right <= left || bottom <= top) return b;
    return ScreenRect{left, top, right - left, bottom - top};
}

std::vector<Display> active() {
    auto x = X11::Connection::shared();
    if (!x) return {};
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto desktopCookie = xcb_get_property(x->raw(), 0, x->root(), x->atom(Atom::_NET_CURRENT_DESKTOP),
                                          XCB_ATOM_CARDINAL, 0, 1);
    auto workCookie = xcb_get_property(x->raw(), 0, x->root(), x->atom(Atom::_NET_WORKAREA), XCB_ATOM_CARDINAL, 0, 4096);
    auto geometryCookie = xcb_get_geometry(x->raw(), x->root());
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie;
    if (x->hasMonitors()) monitorsCookie = xcb_randr_get_monitors(x->raw(), x->root(), 1);

    auto desktop = X11::cardinal(x->reply<xcb_get_property_reply_t>(desktopCookie, deadline).get());
    auto workReply = x->reply<xcb_get_property_reply_t>(workCookie, deadline);
    auto work = X11::cardinals(workReply.get());
    auto geometry = x->reply<xcb_get_geometry_reply_t>(geometryCookie, deadline);
    X11::Reply<xcb_randr_get_monitors_reply_t> monitors;
    if (monitorsCookie) monitors = x->reply<xcb_randr_get_monitors_reply_t>(*monitorsCookie, deadline);

    std::optional<ScreenRect> workArea;
    const std::size_t index = desktop.value_or(0);
    if (work.size() >= 4 * (index + 1))
        workArea = ScreenRect{static_cast<double>(static_cast<std::int32_t>(work[4 * index])),
                              static_cast<double>(static_cast<std::int32_t>(work[4 * index + 1])),
                              static_cast<double>(work[4 * index + 2]), static_cast<double>(work[4 * index + 3])};

    std::vector<Display> displays;
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const ScreenRect b{static_cast<double>(it.data->x), static_cast<double>(it.data->y),
                               static_cast<double>(it.data->width), static_cast<double>(it.data->height)};
            if (b.width <= 0 || b.height <= 0) continue;
            displays.push_back(Display{b, usablePart(b, workArea), it.data->primary != 0});
        }
    }
    if (displays.empty() && geometry) {
        const ScreenRect b{0, 0, static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
        displays.push_back(Display{b, usablePart(b, workArea), true});
    }
    return displays;
}

std::optional<Display> main() {
    auto displays = active();
    if (displays.empty()) return std::nullopt;
    for (const Display& d : displays)
        if (d.primary) return d;
    return displays.front();
}

namespace {

X11::Reply<xcb_query_pointer_reply_t> queryPointer() {
    auto x = X11::Connection::shared();
    if (!x) return nullptr;
    return x->reply<xcb_query_pointer_reply_t>(xcb_query_pointer(x->raw(), x->root()),
                                               X11::Deadline::after(X11::defaultTimeout()));
}

}  // namespace

std::optional<ScreenPoint> pointer() {
    auto r = queryPointer();
    if (!r) return std::nullopt;
    return ScreenPoint{static_cast<double>(r->root_x), static_cast<double>(r->root_y)};
}

std::optional<std::uint16_t> heldState() {
    auto r = queryPointer();
    if (!r) return std::nullopt;
    return r->mask;
}

}  // namespace ulv::Displays
