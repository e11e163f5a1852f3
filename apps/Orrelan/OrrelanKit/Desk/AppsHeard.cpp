// Which app is active, heard from the focus moving into top-level windows, change by change.
#include "OrrelanKit/Desk/AppsHeard.h"

#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Property.h"

#include <QSocketNotifier>

#include <utility>
#include <vector>

namespace ulv::orrelan {

namespace {

// The focus moving into a top-level window from outside it, told on that window: the focus set on
// the window itself or inside it, coming from another window or from the root. Not the start or
// the end of a keyboard grab, which hands the focus over for a while and back, nor a move within
// the window (inferior), nor one of the pointer-root kinds, which name no window.
bool entersFromOutside(const xcb_focus_in_event_t& e) {
    if (e.mode != XCB_NOTIFY_MODE_NORMAL && e.mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return false;
    return e.detail == XCB_NOTIFY_DETAIL_ANCESTOR || e.detail == XCB_NOTIFY_DETAIL_VIRTUAL ||
           e.detail == XCB_NOTIFY_DETAIL_NONLINEAR || e.detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL;
}

// Whether the server made the event before it carried out the request of that number: an event
// carries the number of the last request the server had carried out when it made it.
bool madeBefore(const xcb_generic_event_t& e, unsigned sequence) {
    return static_cast<std::int32_t>(e.full_sequence - sequence) < 0;
}

xcb_get_property_cookie_t askActive(X11::Connection& x) {
    return xcb_get_property(x.raw(), 0, x.root(), x.atom(X11::Atom::_NET_ACTIVE_WINDOW), XCB_ATOM_WINDOW, 0, 1);
}

}  // namespace

AppsHeard::AppsHeard(Handler handler) : handler_(std::move(handler)) {
    MainThread::assertOn();
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    x_ = X11::Connection::open(deadline);
    if (!x_) return;
    // The root's children coming and going are heard from before they are first asked for, so that
    // none made meanwhile is missed.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
    const auto active = askActive(*x_);
    auto tree = x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->raw(), x_->root()), deadline);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) watchFocus(children[i], true);
    }
    auto reply = x_->reply<xcb_get_property_reply_t>(active, deadline);
    if (auto window = X11::cardinal(reply.get()); window && *window != XCB_NONE) active_ = appOfClient(*window);
    xcb_flush(x_->raw());
    notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { takeIn(); });
    // What came while the root was asked has been read off the socket already, which will say
    // nothing of it: it is taken in at the loop's next turn, never before the handler's owner is made.
    QMetaObject::invokeMethod(notifier_.get(), [this] { takeIn(); }, Qt::QueuedConnection);
}

AppsHeard::~AppsHeard() = default;

void AppsHeard::takeIn() {
    if (!x_) return;
    bool asked = false;
    while (auto event = x_->pollEvent()) asked |= take(*event);
    while (asked) {
        // A window manager may make a window active without moving the focus into it (one that takes
        // no focus of its own), or make none active: the property, as it stands once the moves above
        // were made, has the last word.
        const auto cookie = askActive(*x_);
        auto reply = x_->reply<xcb_get_property_reply_t>(cookie, X11::Deadline::after(X11::defaultTimeout()));
        // Events read with the answer: those made before it come before its word, the others after.
        std::vector<X11::Reply<xcb_generic_event_t>> after;
        while (auto event = x_->pollQueuedEvent()) {
            if (after.empty() && madeBefore(*event, cookie.sequence))
                take(*event);
            else
                after.push_back(std::move(event));
        }
        if (reply) {
            const auto window = X11::cardinal(reply.get());
            became(window && *window != XCB_NONE ? appOfClient(*window) : std::nullopt);
        }
        asked = false;
        for (const auto& event : after) asked |= take(*event);
        while (auto event = x_->pollEvent()) asked |= take(*event);
    }
    xcb_flush(x_->raw());
}

bool AppsHeard::take(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        const auto& e = reinterpret_cast<const xcb_focus_in_event_t&>(event);
        if (entersFromOutside(e))
            if (auto pid = appOfTopLevel(e.event)) became(pid);
        return false;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return e.window == x_->root() && e.atom == x_->atom(X11::Atom::_NET_ACTIVE_WINDOW);
    }
    case XCB_CREATE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (e.parent == x_->root()) watchFocus(e.window, true);
        return false;
    }
    case XCB_REPARENT_NOTIFY: {
        // A client framed, or let go of back onto the root: what was known of the windows it
        // leaves and joins holds no longer.
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        forget(e.window);
        known_.erase(e.parent);
        // A window that joins the root is watched; one that leaves it for a frame is the frame's to tell.
        watchFocus(e.window, e.parent == x_->root());
        return false;
    }
    case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return false;
    default:
        // Among them the errors of windows watched just as they went.
        return false;
    }
}

void AppsHeard::watchFocus(xcb_window_t window, bool watching) {
    // Only the focus: what this connection selects on a window is its own, beside every other
    // client's selection.
    const std::uint32_t mask = watching ? XCB_EVENT_MASK_FOCUS_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(x_->raw(), window, XCB_CW_EVENT_MASK, &mask);
}

void AppsHeard::forget(xcb_window_t window) {
    known_.erase(window);
    std::erase_if(known_, [&](const auto& entry) { return entry.second.client == window; });
}

std::optional<std::int32_t> AppsHeard::appOfTopLevel(xcb_window_t window) {
    if (auto it = known_.find(window); it != known_.end()) return it->second.pid;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    // Not kept when there is none: the window manager may put a client in it yet.
    const auto client = WindowReader::clientsIn(*x_, {window}, deadline).front();
    if (!client) return std::nullopt;
    const auto pid = WindowReader::pids(*x_, {*client}, deadline).front();
    if (!pid) return std::nullopt;
    if (known_.size() >= keptBound) known_.clear();
    known_.insert_or_assign(window, Known{*client, *pid});
    return pid;
}

std::optional<std::int32_t> AppsHeard::appOfClient(xcb_window_t client) {
    for (const auto& [window, known] : known_)
        if (known.client == client) return known.pid;
    return WindowReader::pids(*x_, {client}, X11::Deadline::after(X11::defaultTimeout())).front();
}

void AppsHeard::became(std::optional<std::int32_t> now) {
    if (now == active_) return;
    const auto before = std::exchange(active_, now);
    if (before) handler_(*before, false);
    if (now) handler_(*now, true);
}

}  // namespace ulv::orrelan
