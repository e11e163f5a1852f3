// A drag of files over the X drag-and-drop protocol, as a file manager is the source of one.
#include "TestSupportKit/FileDrag.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace ulv::test {

namespace {

// The newest protocol version; a window that speaks an older one below 3 is not talked to.
constexpr std::uint32_t ownVersion = 5;
constexpr std::uint32_t oldestVersion = 3;

template <class Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

}  // namespace

FileDrag::FileDrag(const std::vector<std::string>& paths) : c_(xcb_connect(nullptr, nullptr)), list_(uriList(paths)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    atoms_ = {atom("XdndAware"),  atom("XdndSelection"), atom("XdndEnter"),        atom("XdndPosition"),
              atom("XdndStatus"), atom("XdndLeave"),     atom("XdndDrop"),         atom("XdndFinished"),
              atom("XdndActionCopy"), atom("XdndActionMove"), atom("XdndActionLink"), atom("XdndActionList"),
              atom("text/uri-list"), atom("TARGETS")};
    // Never mapped: it only owns the selection and receives the windows' answers.
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Copying proposed, as a file manager does, and moving or linking offered besides.
    const std::uint32_t offered[] = {atoms_.copy, atoms_.move, atoms_.link};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atoms_.actionList, XCB_ATOM_ATOM, 32, 3, offered);
    // The pointer is taken first, so that the button pressed next is the drag's and no window's
    // click; its time is the drag's, as the press in a file manager's window would be.
    Freed<xcb_grab_pointer_reply_t> grab{xcb_grab_pointer_reply(
        c_,
        xcb_grab_pointer(c_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr)};
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return;
    button(true);
    if (!await([&] { return time_ != 0; })) return;
    xcb_set_selection_owner(c_, window_, atoms_.selection, time_);
    Freed<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.selection), nullptr)};
    began_ = owner && owner->owner == window_;
}

FileDrag::~FileDrag() {
    if (!xcb_connection_has_error(c_)) {
        if (target_ && !dropped_) leave();
        if (pressed_) button(false);
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        if (window_) xcb_destroy_window(c_, window_);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    xcb_disconnect(c_);
}

std::uint32_t FileDrag::atom(const char* name) {
    Freed<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

void FileDrag::send(std::uint32_t to, std::uint32_t type, std::uint32_t l0, std::uint32_t l1, std::uint32_t l2,
                    std::uint32_t l3, std::uint32_t l4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    message.data.data32[0] = l0;
    message.data.data32[1] = l1;
    message.data.data32[2] = l2;
    message.data.data32[3] = l3;
    message.data.data32[4] = l4;
    xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c_);
}

std::uint32_t FileDrag::awareUnderPointer(std::uint32_t& version) {
    xcb_window_t at = root_;
    // A window manager puts a frame or two between the root and a program's window.
    for (int depth = 0; depth < 8; ++depth) {
        Freed<xcb_query_pointer_reply_t> pointer{xcb_query_pointer_reply(c_, xcb_query_pointer(c_, at), nullptr)};
        if (!pointer || pointer->child == XCB_NONE) return 0;
        at = pointer->child;
        Freed<xcb_get_property_reply_t> aware{xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, at, atoms_.aware, XCB_ATOM_ATOM, 0, 1), nullptr)};
        if (aware && aware->format == 32 && xcb_get_property_value_length(aware.reply) == 4) {
            version = std::min(ownVersion, *static_cast<const std::uint32_t*>(xcb_get_property_value(aware.reply)));
            return version >= oldestVersion ? at : 0;
        }
    }
    return 0;
}

bool FileDrag::moveTo(int x, int y) {
    if (!began_ || dropped_) return false;
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    // The pointer has moved once the server has answered.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    std::uint32_t version = 0;
    const std::uint32_t under = awareUnderPointer(version);
    if (under != target_) {
        if (target_) leave();
        target_ = under;
        version_ = version;
        welcomed_ = false;
        linking_ = false;
        // One type, so none listed apart (bit 0 clear).
        if (target_) send(target_, atoms_.enter, window_, version_ << 24, atoms_.uriList, 0, 0);
    }
    if (!target_) return true;
    const int before = statuses_;
    send(target_, atoms_.position, window_, 0, (std::uint32_t(x) << 16) | (std::uint32_t(y) & 0xffff), time_, atoms_.copy);
    return await([&] { return statuses_ > before; });
}

void FileDrag::leave() {
    send(target_, atoms_.leave, window_, 0, 0, 0, 0);
    target_ = 0;
    welcomed_ = false;
    linking_ = false;
}

void FileDrag::button(bool down) {
    xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    pressed_ = down;
}

FileDrag::End FileDrag::drop() {
    if (!began_ || dropped_) return End::nowhere;
    button(false);
    dropped_ = true;
    if (!target_) return End::nowhere;
    if (!welcomed_) {
        leave();
        return End::refused;
    }
    send(target_, atoms_.drop, window_, 0, time_, 0, 0);
    if (!await([&] { return finished_; })) return End::unanswered;
    return finishedTaken_ ? End::taken : End::declined;
}

template <class Done>
bool FileDrag::await(Done done, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        xcb_flush(c_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            handle(event);
            std::free(event);
        }
        if (done()) return true;
        if (xcb_connection_has_error(c_)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

void FileDrag::handle(const void* generic) {
    const auto* event = static_cast<const xcb_generic_event_t*>(generic);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (!time_) time_ = press->time;
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Only the window the drag is over is listened to.
        if (message->format != 32 || !target_ || message->data.data32[0] != target_) break;
        if (message->type == atoms_.status) {
            ++statuses_;
            welcomed_ = (message->data.data32[1] & 1) != 0;
            linking_ = welcomed_ && message->data.data32[4] == atoms_.link;
        } else if (message->type == atoms_.finished) {
            finished_ = true;
            // Before version 5 a window said nothing of whether it took them.
            finishedTaken_ = version_ < 5 || (message->data.data32[1] & 1) != 0;
        }
        break;
    }
    case XCB_SELECTION_REQUEST: {
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = request->time;
        answer.requestor = request->requestor;
        answer.selection = request->selection;
        answer.target = request->target;
        answer.property = XCB_NONE;
        // A requestor of old names no property: the target's name stands for it.
        const xcb_atom_t into = request->property != XCB_NONE ? request->property : request->target;
        if (request->selection == atoms_.selection && request->target == atoms_.uriList) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, into, atoms_.uriList, 8,
                                static_cast<std::uint32_t>(list_.size()), list_.data());
            answer.property = into;
            ++asked_;
        } else if (request->selection == atoms_.selection && request->target == atoms_.targets) {
            const std::uint32_t offered[] = {atoms_.targets, atoms_.uriList};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_ATOM, 32, 2, offered);
            answer.property = into;
        }
        xcb_send_event(c_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
        xcb_flush(c_);
        break;
    }
    default: break;
    }
}

std::string FileDrag::uriList(const std::vector<std::string>& paths) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& path : paths) {
        out += "file://";
        for (unsigned char ch : path) {
            const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                               ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
            if (plain) {
                out += char(ch);
            } else {
                out += '%';
                out += hex[ch >> 4];
                out += hex[ch & 0xf];
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace ulv::test
