// Opening the shared X connection and waiting for replies and events against deadlines.
#include "Platform/Desktop/XConnection.h"

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <poll.h>

namespace ulv::X11 {

namespace {

const char* const atomNames[] = {
    "UTF8_STRING", "WM_NAME", "WM_CLASS", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_CLIENT_LIST_STACKING", "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA",
    "_NET_WM_NAME", "_NET_WM_PID", "_NET_WM_DESKTOP", "_NET_WM_WINDOW_OPACITY", "_NET_FRAME_EXTENTS",
    "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_MOVERESIZE_WINDOW", "_NET_CLOSE_WINDOW", "_NET_RESTACK_WINDOW",
};
static_assert(std::size(atomNames) == static_cast<std::size_t>(Atom::count));

// No reply is awaited longer than this slice before the socket is looked at again, since another
// thread may have read our reply off the socket while we slept.
constexpr int pollSliceMs = 5;

std::atomic<double> processTimeout{6.0};

std::mutex sharedLock;
std::shared_ptr<Connection> sharedConnection;

int remainingMs(Deadline d) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(d.at - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, pollSliceMs));
}

}  // namespace

Deadline Deadline::after(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 86400.0);
    return Deadline{Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))};
}

double defaultTimeout() { return processTimeout.load(); }
void setDefaultTimeout(double seconds) { processTimeout.store(seconds > 0 ? seconds : 6.0); }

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

    xcb_intern_atom_cookie_t cookies[static_cast<std::size_t>(Atom::count)];
    for (std::size_t i = 0; i < std::size(atomNames); ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(atomNames[i])), atomNames[i]);
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    std::optional<xcb_res_query_version_cookie_t> resVersion;
    std::optional<xcb_randr_query_version_cookie_t> randrVersion;
    if (res != nullptr && res->present) resVersion = xcb_res_query_version(c, 1, 2);
    if (randr != nullptr && randr->present) randrVersion = xcb_randr_query_version(c, 1, 5);

    bool complete = true;
    for (std::size_t i = 0; i < std::size(atomNames); ++i) {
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

Connection::~Connection() {
    if (c_ != nullptr) xcb_disconnect(c_);
}

void* Connection::waitReply(unsigned sequence, Deadline deadline) {
    xcb_flush(c_);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c_, sequence, &reply, &error)) {
            const bool failed = error != nullptr;
            std::free(error);
            if (failed) {
                std::free(reply);
                return nullptr;
            }
            return reply;
        }
        if (broken()) return nullptr;
        if (deadline.passed()) {
            xcb_discard_reply(c_, sequence);
            return nullptr;
        }
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, std::max(1, remainingMs(deadline)));
    }
}

Reply<xcb_generic_event_t> Connection::waitEvent(Deadline deadline) {
    xcb_flush(c_);
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return Reply<xcb_generic_event_t>(e);
        if (broken() || deadline.passed()) return nullptr;
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, std::max(1, remainingMs(deadline)));
    }
}

std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->format != 32) return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / 4;
    return std::vector<std::uint32_t>(v, v + std::max(n, 0));
}

std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* r) {
    auto v = cardinals(r);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<std::string> bytes(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->format != 8 || r->type == XCB_NONE) return std::nullopt;
    const auto* v = static_cast<const char*>(xcb_get_property_value(r));
    return std::string(v, v + std::max(xcb_get_property_value_length(r), 0));
}

}  // namespace ulv::X11
