// The one X connection this process reads and asks other windows through, opened on first use,
// with replies awaited against a deadline so that no question blocks longer than its time-out.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::X11 {

using Clock = std::chrono::steady_clock;

struct Deadline {
    Clock::time_point at;
    static Deadline after(double seconds);
    bool passed() const { return Clock::now() >= at; }
};

// The atoms the desktop layer speaks, interned once per connection.
enum class Atom {
    UTF8_STRING, WM_NAME, WM_CLASS, WM_CHANGE_STATE, WM_STATE,
    _NET_CLIENT_LIST_STACKING, _NET_CURRENT_DESKTOP, _NET_ACTIVE_WINDOW, _NET_WORKAREA,
    _NET_WM_NAME, _NET_WM_PID, _NET_WM_DESKTOP, _NET_WM_WINDOW_OPACITY, _NET_FRAME_EXTENTS,
    _NET_WM_STATE, _NET_WM_STATE_HIDDEN, _NET_WM_STATE_ABOVE, _NET_WM_STATE_FULLSCREEN,
    _NET_WM_WINDOW_TYPE,
    _NET_WM_WINDOW_TYPE_DESKTOP, _NET_WM_WINDOW_TYPE_DOCK, _NET_WM_WINDOW_TYPE_TOOLBAR, _NET_WM_WINDOW_TYPE_MENU,
    _NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_WINDOW_TYPE_SPLASH, _NET_WM_WINDOW_TYPE_DIALOG,
    _NET_WM_WINDOW_TYPE_DROPDOWN_MENU, _NET_WM_WINDOW_TYPE_POPUP_MENU, _NET_WM_WINDOW_TYPE_TOOLTIP,
    _NET_WM_WINDOW_TYPE_NOTIFICATION, _NET_WM_WINDOW_TYPE_COMBO, _NET_WM_WINDOW_TYPE_DND,
    _NET_WM_WINDOW_TYPE_NORMAL,
    _NET_MOVERESIZE_WINDOW, _NET_CLOSE_WINDOW, _NET_RESTACK_WINDOW,
    count
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class Connection {
public:
    // The process's shared connection to $DISPLAY; nullptr when there is no display or it cannot
    // be reached. A connection that broke is replaced at the next call.
    static std::shared_ptr<Connection> shared();

    // A connection of the caller's own (for watching events without disturbing the shared one).
    static std::shared_ptr<Connection> open(Deadline deadline);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* raw() const { return c_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
    bool broken() const { return xcb_connection_has_error(c_) != 0; }

    // The reply to a request sent on this connection; none on an X error, a broken connection or
    // once the deadline passes (the late reply is then discarded).
    void* waitReply(unsigned sequence, Deadline deadline);
    template <class T, class Cookie>
    Reply<T> reply(Cookie cookie, Deadline deadline) {
        return Reply<T>(static_cast<T*>(waitReply(cookie.sequence, deadline)));
    }
    // Drops a reply no one will wait for.
    template <class Cookie>
    void discard(Cookie cookie) { xcb_discard_reply(c_, cookie.sequence); }

    // The next event, waiting until the deadline; none when it passes.
    Reply<xcb_generic_event_t> waitEvent(Deadline deadline);

    // Whether the resource extension (pids of clients) and RandR 1.5 (monitors) are there.
    bool hasResources() const { return hasResources_; }
    bool hasMonitors() const { return hasMonitors_; }

private:
    Connection() = default;
    static std::shared_ptr<Connection> connect(Deadline deadline);

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t atoms_[static_cast<std::size_t>(Atom::count)] = {};
    bool hasResources_ = false;
    bool hasMonitors_ = false;
};

// The process-wide messaging time-out in seconds, which an element without its own uses.
double defaultTimeout();
void setDefaultTimeout(double seconds);

// Reading properties of a reply.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply);
std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply);
std::optional<std::string> bytes(const xcb_get_property_reply_t* reply);

}  // namespace ulv::X11
