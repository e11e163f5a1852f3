// Client messages to the root window, as the window-manager conventions describe them, watched on
// the thread's own connection so that the shared connection never holds events.
#include "Platform/Desktop/WindowRequests.h"

#include "Platform/Desktop/WindowReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace ulv::WindowRequests {

using X11::Atom;
using X11::Connection;
using X11::Deadline;

namespace {

constexpr std::uint32_t sourcePager = 2;  // requests on behalf of the user, as a pager sends them
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t northWestGravity = 1;

std::optional<WindowFacts> factsOf(Connection& x, xcb_window_t w, Deadline d) {
    auto f = WindowReader::facts(x, {w}, d);
    return f.empty() ? std::nullopt : f.front();
}

enum Watch : unsigned { configure = 1, windowProperty = 2, rootProperty = 4 };

// Sends the request while this thread's own connection watches the window (its frame among the
// root's children, and the root), then waits for an event of interest after which `settled` holds,
// read on that connection. False at the deadline. The request goes on that connection after the
// selections, so that they are in force before the window manager can act on it without a round
// trip to make sure; nothing is asked before it is sent, as every moment the window manager waits
// for it is a moment its answer comes later. The frame is not looked up either: its configures reach
// the root's watchers of its children, and `settled` tells what each event meant.
// `send` answers whether there is anything to wait for.
bool sendAndWatch(xcb_window_t client, unsigned watch, const std::function<bool(Connection&)>& send,
                  const std::function<bool(Connection&)>& settled, Deadline deadline) {
    auto watcher = Connection::ofThisThread(deadline);
    if (!watcher) {
        if (auto x = Connection::shared()) send(*x);
        return false;
    }
    xcb_connection_t* c = watcher->raw();
    std::vector<xcb_window_t> watched;
    const auto select = [&](xcb_window_t window, std::uint32_t mask) {
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        watched.push_back(window);
    };
    std::uint32_t clientMask = 0;
    if (watch & configure) clientMask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (watch & windowProperty) clientMask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    select(client, clientMask);
    std::uint32_t rootMask = 0;
    if (watch & configure) rootMask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (watch & rootProperty) rootMask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (rootMask) select(watcher->root(), rootMask);
    // The connection outlives this wait: nothing it hears goes on once the wait is over.
    const auto deselect = [&] {
        const std::uint32_t none = 0;
        for (xcb_window_t w : watched) xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &none);
        xcb_flush(c);
    };
    // Whatever an earlier wait heard last says nothing of this request; what may still come of it
    // is only read as a reason to look at the state again.
    while (watcher->pollEvent()) {
    }
    bool done = !send(*watcher);
    while (!done) {
        auto event = watcher->waitEvent(deadline);
        if (!event) break;
        const std::uint8_t kind = event->response_type & 0x7F;
        const bool interesting = ((watch & configure) && (kind == XCB_CONFIGURE_NOTIFY || kind == XCB_MAP_NOTIFY)) ||
                                 ((watch & (windowProperty | rootProperty)) && kind == XCB_PROPERTY_NOTIFY);
        done = interesting && settled(*watcher);
    }
    deselect();
    return done;
}

bool near(double a, double b) { return std::abs(a - b) < 0.5; }

// A window's frame as the server has it, asked without waiting and collected later: what is asked
// before a request on the same connection is answered as it stood before the request.
struct FrameAsked {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t extents;
};

FrameAsked askFrame(Connection& x, xcb_window_t client) {
    return FrameAsked{xcb_get_geometry(x.raw(), client), xcb_translate_coordinates(x.raw(), client, x.root(), 0, 0),
                      xcb_get_property(x.raw(), 0, client, x.atom(Atom::_NET_FRAME_EXTENTS), XCB_ATOM_CARDINAL, 0, 4)};
}

// None when the window is gone.
std::optional<ScreenRect> frameAsked(Connection& x, const FrameAsked& asked, Deadline deadline) {
    auto geometry = x.reply<xcb_get_geometry_reply_t>(asked.geometry, deadline);
    auto origin = x.reply<xcb_translate_coordinates_reply_t>(asked.origin, deadline);
    auto extents = x.reply<xcb_get_property_reply_t>(asked.extents, deadline);
    if (!geometry || !origin) return std::nullopt;
    FrameExtents e;
    if (auto v = X11::cardinals(extents.get()); v.size() >= 4) e = FrameExtents{v[0], v[1], v[2], v[3]};
    return WindowRules::frame(ScreenRect{static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                                         static_cast<double>(geometry->width), static_cast<double>(geometry->height)},
                              e);
}

// Where the window manager lists what may be done to the window, whether minimizing is among it;
// a manager that lists nothing refuses nothing.
bool mayMinimize(Connection& x, xcb_window_t client, Deadline deadline) {
    auto allowed = x.reply<xcb_get_property_reply_t>(
        xcb_get_property(x.raw(), 0, client, x.atom(Atom::_NET_WM_ALLOWED_ACTIONS), XCB_ATOM_ATOM, 0, 64), deadline);
    if (!allowed || allowed->type == XCB_NONE) return true;
    const auto actions = X11::cardinals(allowed.get());
    return std::find(actions.begin(), actions.end(), x.atom(Atom::_NET_WM_ACTION_MINIMIZE)) != actions.end();
}

// Whether the window's frame has the size the client and its decoration make: not while the window
// manager draws it shrinking or growing.
bool hasWholeFrame(Connection& x, const WindowFacts& f, Deadline deadline) {
    auto frame = WindowReader::frameOf(x, f.number, deadline);
    if (!frame) return false;
    if (*frame == f.number) return true;
    auto g = x.reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x.raw(), *frame), deadline);
    if (!g) return false;
    const ScreenRect whole = WindowRules::frame(f.client, f.extents);
    return near(g->width, whole.width) && near(g->height, whole.height);
}

}  // namespace

ScreenSize clientSize(ScreenSize frame, std::uint32_t left, std::uint32_t right, std::uint32_t top,
                      std::uint32_t bottom) {
    return ScreenSize{std::max(1.0, frame.width - left - right), std::max(1.0, frame.height - top - bottom)};
}

namespace {

// A move alone needs nothing of the window to be asked: the window manager hears of it at once,
// and where the frame stood before is read as it goes.
bool move(xcb_window_t client, ScreenPoint origin, Deadline deadline) {
    const std::array<std::uint32_t, 5> data{northWestGravity | (sourcePager << 12) | (1u << 8) | (1u << 9),
                                            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin.x))),
                                            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin.y))),
                                            0, 0};
    std::optional<ScreenRect> was;
    bool gone = false;
    // Settled once the frame has changed at all: the window manager may well refuse part of it.
    sendAndWatch(client, configure,
                 [&](Connection& on) {
                     const FrameAsked asked = askFrame(on, client);
                     on.tellWindowManager(client, Atom::_NET_MOVERESIZE_WINDOW, data);
                     was = frameAsked(on, asked, deadline);
                     gone = !was;
                     return was && !(near(was->x, origin.x) && near(was->y, origin.y));
                 },
                 // Every change among the root's children wakes this, another window's showing as much
                 // as this one's move: the frame alone is read, not all there is to know of the window.
                 [&](Connection& on) {
                     auto now = frameAsked(on, askFrame(on, client), deadline);
                     return !now || *now != *was;
                 },
                 deadline);
    return !gone;
}

}  // namespace

bool moveResize(xcb_window_t client, std::optional<ScreenPoint> origin, std::optional<ScreenSize> size,
                Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return false;
    if (origin && !size) return move(client, *origin, deadline);
    auto before = factsOf(*x, client, deadline);
    if (!before) return false;
    const ScreenRect was = WindowRules::frame(before->client, before->extents);
    const FrameExtents e = before->extents;

    std::uint32_t flags = northWestGravity | (sourcePager << 12);
    std::array<std::uint32_t, 5> data{};
    if (origin) {
        flags |= (1u << 8) | (1u << 9);
        data[1] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->x)));
        data[2] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->y)));
    }
    if (size) {
        const ScreenSize inner = clientSize(*size, e.left, e.right, e.top, e.bottom);
        flags |= (1u << 10) | (1u << 11);
        data[3] = static_cast<std::uint32_t>(std::lround(inner.width));
        data[4] = static_cast<std::uint32_t>(std::lround(inner.height));
    }
    data[0] = flags;
    const auto send = [&](Connection& on) {
        on.tellWindowManager(client, Atom::_NET_MOVERESIZE_WINDOW, data);
        return true;
    };

    const bool there = (!origin || (near(was.x, origin->x) && near(was.y, origin->y))) &&
                       (!size || (near(was.width, size->width) && near(was.height, size->height)));
    if (there) {
        send(*x);
        return true;
    }
    // Settled once the frame has changed at all: the window manager may well refuse part of it.
    sendAndWatch(client, configure, send,
                 [&](Connection& on) {
                     auto now = factsOf(on, client, deadline);
                     return !now || WindowRules::frame(now->client, now->extents) != was;
                 },
                 deadline);
    return true;
}

bool setMinimized(xcb_window_t client, bool minimized, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return false;
    auto before = factsOf(*x, client, deadline);
    if (!before) return false;
    const auto send = [&](Connection& on) {
        if (minimized) on.tellWindowManager(client, Atom::WM_CHANGE_STATE, {iconicState, 0, 0, 0, 0});
        else on.tellWindowManager(client, Atom::_NET_ACTIVE_WINDOW, {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
        return true;
    };
    if (before->states.hidden == minimized) {
        send(*x);
        return true;
    }
    if (minimized && !mayMinimize(*x, client, deadline)) return false;
    // The state is said before the window manager is done: it may still draw the window shrinking
    // into its icon or growing out of it, moving and sizing the frame as it goes. The window is
    // minimized once it is no longer mapped, and back once it is mapped with its whole frame, so that
    // a move sent next is not undone by the rest of the animation.
    sendAndWatch(client, windowProperty | configure, send,
                 [&](Connection& on) {
                     auto now = factsOf(on, client, deadline);
                     if (!now) return true;
                     if (now->states.hidden != minimized) return false;
                     if (minimized) return !now->viewable;
                     return now->viewable && hasWholeFrame(on, *now, deadline);
                 },
                 deadline);
    return true;
}

bool setFullScreen(xcb_window_t client, bool fullScreen, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return false;
    auto before = factsOf(*x, client, deadline);
    if (!before) return false;
    const auto send = [&](Connection& on) {
        on.tellWindowManager(client, Atom::_NET_WM_STATE,
                   {fullScreen ? 1u : 0u, on.atom(Atom::_NET_WM_STATE_FULLSCREEN), 0, sourcePager, 0});
        return true;
    };
    if (before->states.fullScreen == fullScreen) {
        send(*x);
        return true;
    }
    sendAndWatch(client, windowProperty | configure, send,
                 [&](Connection& on) {
                     auto now = factsOf(on, client, deadline);
                     return !now || now->states.fullScreen == fullScreen;
                 },
                 deadline);
    return true;
}

bool raise(xcb_window_t client, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return false;
    // Docks, panels and windows kept above stand in front of whatever the window manager raises: the
    // window leads once nothing of its own layer or a lower one stands ahead of it.
    const auto leads = [&](Connection& on) {
        auto order = WindowReader::clientsFrontToBack(on, deadline);
        if (!order) return true;
        const auto at = std::find(order->begin(), order->end(), client);
        if (at == order->end()) return false;
        if (at == order->begin()) return true;
        const auto facts = WindowReader::facts(on, std::vector<xcb_window_t>(order->begin(), at + 1), deadline);
        if (!facts.back()) return true;
        const auto layerOf = [](const WindowFacts& f) { return WindowRules::layer(f.types, f.states, f.overrideRedirect); };
        const std::int64_t own = layerOf(*facts.back());
        return std::all_of(facts.begin(), facts.end() - 1,
                           [&](const std::optional<WindowFacts>& ahead) { return !ahead || layerOf(*ahead) > own; });
    };
    const auto send = [&](Connection& on) {
        on.tellWindowManager(client, Atom::_NET_ACTIVE_WINDOW, {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
        return true;
    };
    if (leads(*x)) {
        send(*x);
        return true;
    }
    sendAndWatch(client, rootProperty, send, leads, deadline);
    return true;
}

bool close(xcb_window_t client) {
    auto x = Connection::shared();
    if (!x) return false;
    x->tellWindowManager(client, Atom::_NET_CLOSE_WINDOW, {XCB_CURRENT_TIME, sourcePager, 0, 0, 0});
    return true;
}

}  // namespace ulv::WindowRequests
