// The whole keyboard taken by one client, so that nobody else's shortcuts (the window manager's
// among them) see the keys while it lasts.
#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace ulv::Input {

class KeyboardGrab {
public:
    // Grabs the keyboard on `window` of `connection` (the process's own keyboard connection when
    // none is given; the root window when no window is). Key events for that client's own windows
    // still reach them. Grabbing on the client's focused window keeps the focus where it is, so its
    // toolkit does not take the window for deactivated. Main thread only; none when there is no
    // display, the window is not viewable, or another client holds the keyboard.
    static std::unique_ptr<KeyboardGrab> take(xcb_connection_t* connection = nullptr, std::uint32_t window = 0);

    ~KeyboardGrab();
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

    // Gives the keyboard back; nothing more happens on later calls.
    void release();

private:
    explicit KeyboardGrab(xcb_connection_t* connection) : connection_(connection) {}
    xcb_connection_t* connection_;
};

}  // namespace ulv::Input
