// Opening X connections and waiting for replies and events against deadlines.
#include "Platform/X11/Connection.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <poll.h>

namespace ulv::X11 {

namespace {

// A wait on the socket is cut into slices: another thread sharing the connection may read our
// reply off the socket just before we sleep, and we would not wake for it. The first slices are
// short, as most answers come within a fraction of a millisecond, and each is twice the last, up to
// a longest one, so that a long wait costs few wakings.
constexpr auto firstSlice = std::chrono::microseconds(50);
constexpr auto longestSlice = std::chrono::microseconds(5000);

std::mutex sharedLock;
std::shared_ptr<Connection> sharedConnection;

// Sleeps until the socket has something to read, the slice ends or the deadline passes; the next
// slice is twice as long.
void awaitSocket(xcb_connection_t* c, Deadline d, std::chrono::microseconds& slice) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(d.at - Clock::now());
    const auto wait = std::clamp(left, std::chrono::microseconds(1), slice);
    slice = std::min(slice * 2, longestSlice);
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    const timespec span{static_cast<time_t>(wait.count() / 1000000), static_cast<long>(wait.count() % 1000000) * 1000};
    ::ppoll(&p, 1, &span, nullptr);
}

}  // namespace

void* waitReply(xcb_connection_t* c, unsigned sequence, Deadline deadline) {
    auto slice = firstSlice;
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Looks at what was read already, and reads what the socket holds, without waiting.
        if (xcb_poll_for_reply(c, sequence, &reply, &error)) {
            const bool failed = error != nullptr;
            std::free(error);
            if (failed) {
                std::free(reply);
                return nullptr;
            }
            return reply;
        }
        if (xcb_connection_has_error(c)) return nullptr;
        if (Clock::now() >= deadline.at) {
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
        // The request may still sit in the output buffer.
        xcb_flush(c);
        awaitSocket(c, deadline, slice);
    }
}

std::shared_ptr<Connection> Connection::connect(Deadline deadline) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return nullptr;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    std::shared_ptr<Connection> conn(new Connection());
    conn->c_ = c;  // disconnected by the destructor, also when it failed
    if (c == nullptr || xcb_connection_has_error(c)) return nullptr;

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return nullptr;
    conn->root_ = it.data->root;

    xcb_intern_atom_cookie_t cookies[atomCount];
    for (std::size_t i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(atomNames[i].size()), atomNames[i].data());
    // The extensions are asked for together with the atoms: one round trip rather than one each.
    xcb_prefetch_extension_data(c, &xcb_res_id);
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    std::optional<xcb_res_query_version_cookie_t> resVersion;
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    std::optional<xcb_randr_query_version_cookie_t> randrVersion;
    std::optional<xcb_composite_query_version_cookie_t> compositeVersion;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    std::optional<xcb_shm_query_version_cookie_t> shmVersion;
    if (res != nullptr && res->present) resVersion = xcb_res_query_version(c, 1, 2);
    if (randr != nullptr && randr->present) randrVersion = xcb_randr_query_version(c, 1, 5);
    if (composite != nullptr && composite->present) compositeVersion = xcb_composite_query_version(c, 0, 4);
    if (shm != nullptr && shm->present) shmVersion = xcb_shm_query_version(c);

    bool complete = true;
    for (std::size_t i = 0; i < atomCount; ++i) {
        auto r = conn->reply<xcb_intern_atom_reply_t>(cookies[i], deadline);
        if (r) conn->atoms_[i] = r->atom;
        else complete = false;
    }
    if (resVersion) {
        auto r = conn->reply<xcb_res_query_version_reply_t>(*resVersion, deadline);
        conn->hasResources_ = r && (r->server_major > 1 || (r->server_major == 1 && r->server_minor >= 2));
    }
    if (randrVersion) {
        auto r = conn->reply<xcb_randr_query_version_reply_t>(*randrVersion, deadline);
        conn->hasMonitors_ = r && (r->major_version > 1 || (r->major_version == 1 && r->minor_version >= 5));
    }
    if (compositeVersion) {
        // Naming a window's pixmap came with version 0.2.
        auto r = conn->reply<xcb_composite_query_version_reply_t>(*compositeVersion, deadline);
        conn->hasWindowPixmaps_ = r && (r->major_version > 0 || r->minor_version >= 2);
    }
    if (shmVersion) {
        // Handing a segment over as a descriptor came with version 1.2.
        auto r = conn->reply<xcb_shm_query_version_reply_t>(*shmVersion, deadline);
        conn->hasSharedMemory_ = r && (r->major_version > 1 || (r->major_version == 1 && r->minor_version >= 2));
    }
    if (!complete || conn->broken()) return nullptr;
    return conn;
}

std::shared_ptr<Connection> Connection::shared() {
    std::lock_guard<std::mutex> guard(sharedLock);
    if (sharedConnection && !sharedConnection->broken()) return sharedConnection;
    sharedConnection = connect(Deadline::after(defaultTimeout()));
    return sharedConnection;
}

std::shared_ptr<Connection> Connection::open(Deadline deadline) { return connect(deadline); }

std::shared_ptr<Connection> Connection::ofThisThread(Deadline deadline) {
    thread_local std::shared_ptr<Connection> own;
    if (!own || own->broken()) own = connect(deadline);
    return own;
}

Connection::~Connection() {
    kept_.clear();
    if (c_ != nullptr) xcb_disconnect(c_);
}

std::optional<xcb_atom_t> Connection::intern(std::string_view name, Deadline deadline) {
    if (auto known = std::find(atomNames.begin(), atomNames.end(), name); known != atomNames.end())
        return atoms_[static_cast<std::size_t>(known - atomNames.begin())];
    if (name.empty() || name.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    {
        std::lock_guard<std::mutex> guard(internedLock_);
        if (auto it = interned_.find(name); it != interned_.end()) return it->second;
    }
    auto r = reply<xcb_intern_atom_reply_t>(
        xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()), deadline);
    if (!r) return std::nullopt;
    std::lock_guard<std::mutex> guard(internedLock_);
    interned_.emplace(std::string(name), r->atom);
    return r->atom;
}

void Connection::tellWindowManager(xcb_window_t window, Atom type, const std::array<std::uint32_t, 5>& data) {
    tellWindowManagerOn(c_, window, type, data);
}

void Connection::tellWindowManagerOn(xcb_connection_t* other, xcb_window_t window, Atom type,
                                     const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(type);
    std::copy(data.begin(), data.end(), e.data.data32);
    xcb_send_event(other, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(other);
}

std::optional<int> Connection::check(xcb_void_cookie_t cookie, Deadline deadline) {
    // A broken connection answers every request with nothing, which would read as success.
    if (broken()) return std::nullopt;
    void* none = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(c_, cookie.sequence, &none, &error)) {
        // A request that worked sends nothing back: the reply to a later one shows it is done.
        if (!reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(c_), deadline) ||
            !xcb_poll_for_reply(c_, cookie.sequence, &none, &error)) {
            xcb_discard_reply(c_, cookie.sequence);
            return std::nullopt;
        }
    }
    std::free(none);
    if (broken()) {
        std::free(error);
        return std::nullopt;
    }
    const int code = error != nullptr ? error->error_code : 0;
    std::free(error);
    return code;
}

Reply<xcb_generic_event_t> Connection::waitEvent(Deadline deadline) {
    xcb_flush(c_);
    auto slice = firstSlice;
    for (;;) {
        if (auto e = pollEvent()) return e;
        if (broken() || deadline.passed()) return nullptr;
        awaitSocket(c_, deadline, slice);
    }
}

Reply<xcb_generic_event_t> Connection::pollEvent() { return Reply<xcb_generic_event_t>(xcb_poll_for_event(c_)); }

Reply<xcb_generic_event_t> Connection::pollQueuedEvent() {
    return Reply<xcb_generic_event_t>(xcb_poll_for_queued_event(c_));
}

}  // namespace ulv::X11
