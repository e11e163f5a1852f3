// A connection to the X server: the process's shared one, or a private one for a single thread's
// own use. Requests go out through raw(); their replies are awaited against a deadline so that no
// question blocks longer than its time-out.
#pragma once

#include "Platform/X11/Atoms.h"
#include "Platform/X11/Deadline.h"
#include "Platform/X11/Reply.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace ulv::X11 {

class Connection {
public:
    // The process's shared connection to $DISPLAY, for any thread; nullptr when there is no display
    // or it cannot be reached. A connection that broke is replaced at the next call. Its events are
    // nobody's: a client that selects events opens a private connection.
    static std::shared_ptr<Connection> shared();

    // A connection of the caller's own, with the atom table interned by the deadline; nullptr when
    // there is no display or it did not answer in time. Meant for one thread at a time: the one that
    // reads its events (watching windows, grabs) without disturbing the shared connection.
    static std::shared_ptr<Connection> open(Deadline deadline);

    // The calling thread's own private connection, opened at its first use and kept until the thread
    // ends (opened anew once it broke): for a thread that waits on events again and again, where
    // opening a connection each time would cost many times the wait. Its user selects what it waits
    // for, drops what was left queued before it asks, and deselects when done, so that one use never
    // hears another's events. nullptr as open() gives it.
    static std::shared_ptr<Connection> ofThisThread(Deadline deadline);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* raw() const { return c_; }
    xcb_window_t root() const { return root_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(c_); }
    bool broken() const { return xcb_connection_has_error(c_) != 0; }

    xcb_atom_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
    // An atom outside the table, interned on first use and remembered; none when the server did not
    // answer before the deadline.
    std::optional<xcb_atom_t> intern(std::string_view name, Deadline deadline);

    // The reply to a request sent on this connection (see X11::reply).
    template <class T, class Cookie>
    Reply<T> reply(Cookie cookie, Deadline deadline) {
        return X11::reply<T>(c_, cookie, deadline);
    }
    // Drops a reply no one will wait for.
    template <class Cookie>
    void discard(Cookie cookie) { xcb_discard_reply(c_, cookie.sequence); }

    // The outcome of a request sent with its _checked form: 0 when the server carried it out, else
    // the X error code; none when the server did not answer before the deadline.
    std::optional<int> check(xcb_void_cookie_t cookie, Deadline deadline);

    // Sends the window manager a request about `window` (a client message of `type` to the root, as
    // the window manager protocols have it) and flushes; the answer, if any, is the window's change.
    void tellWindowManager(xcb_window_t window, Atom type, const std::array<std::uint32_t, 5>& data);
    // The same on another connection to this display (the toolkit's, say), to be ordered with what
    // that connection asked before.
    void tellWindowManagerOn(xcb_connection_t* other, xcb_window_t window, Atom type,
                             const std::array<std::uint32_t, 5>& data);

    // The next event, waiting until the deadline; none when it passes.
    Reply<xcb_generic_event_t> waitEvent(Deadline deadline);
    // An event already read, or readable without waiting; none otherwise.
    Reply<xcb_generic_event_t> pollEvent();
    // An event already read off the socket, without reading more; none otherwise. After a reply,
    // these are the events the server sent before it answered.
    Reply<xcb_generic_event_t> pollQueuedEvent();

    // Whether the resource extension (pids of clients), RandR 1.5 (monitors), Composite 0.2
    // (naming the pixmap a redirected window is drawn into) and MIT-SHM 1.2 (images in memory shared
    // with the server, handed over as a descriptor) are there.
    bool hasResources() const { return hasResources_; }
    bool hasMonitors() const { return hasMonitors_; }
    bool hasWindowPixmaps() const { return hasWindowPixmaps_; }
    bool hasSharedMemory() const { return hasSharedMemory_; }

    // What a module keeps with this connection, one value of each type: answers it asked the server
    // once, resources it made on it and reuses. `make` gives it at the first ask (none keeps nothing,
    // and the next ask makes it again); it is destroyed before the connection closes, and must not
    // hold the connection itself. Any thread; `make` runs alone.
    template <class T, class Make>
    std::shared_ptr<T> kept(Make&& make) {
        std::lock_guard<std::mutex> guard(keptLock_);
        std::shared_ptr<void>& slot = kept_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<T>(std::forward<Make>(make)());
        return std::static_pointer_cast<T>(slot);
    }

private:
    Connection() = default;
    static std::shared_ptr<Connection> connect(Deadline deadline);

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t atoms_[atomCount] = {};
    bool hasResources_ = false;
    bool hasMonitors_ = false;
    bool hasWindowPixmaps_ = false;
    bool hasSharedMemory_ = false;
    std::mutex internedLock_;
    std::map<std::string, xcb_atom_t, std::less<>> interned_;
    std::mutex keptLock_;
    std::map<std::type_index, std::shared_ptr<void>> kept_;
};

}  // namespace ulv::X11
