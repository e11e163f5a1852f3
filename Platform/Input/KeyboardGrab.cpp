// Taking the whole keyboard on a window (the root unless one is named) and giving it back.
#include "Platform/Input/KeyboardGrab.h"

#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"

namespace ulv::Input {

std::unique_ptr<KeyboardGrab> KeyboardGrab::take(xcb_connection_t* connection, std::uint32_t window) {
    MainThread::assertOn();
    Keyboard* own = nullptr;
    if (!connection) {
        own = Keyboard::shared();
        if (!own) return nullptr;
        connection = own->connection().raw();
    }
    if (window == 0) {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        if (it.rem == 0) return nullptr;
        window = it.data->root;
    }
    // Owner events keep the keys typed into this client's own windows flowing to them.
    auto cookie = xcb_grab_keyboard(connection, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC);
    auto reply = X11::reply<xcb_grab_keyboard_reply_t>(connection, cookie, X11::Deadline::after(X11::defaultTimeout()));
    if (own) own->drainSoon();
    if (!reply) {
        // A server that did not answer may still grant the grab later; the ungrab comes after it.
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return nullptr;
    }
    if (reply->status != XCB_GRAB_STATUS_SUCCESS) return nullptr;
    return std::unique_ptr<KeyboardGrab>(new KeyboardGrab(connection));
}

KeyboardGrab::~KeyboardGrab() { release(); }

void KeyboardGrab::release() {
    if (!connection_) return;
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    connection_ = nullptr;
}

}  // namespace ulv::Input
