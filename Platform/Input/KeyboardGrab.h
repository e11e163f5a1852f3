// The whole keyboard taken by one client, so that nobody else's shortcuts (the window manager's
// among them) see the keys while it lasts.
#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace ulv::Input {

class KeyboardGrab {
public:
    // Grabs the keyboard on the root window of `connection` (the process's own keyboard connection
    // when none is given). Key events for that client's own windows still reach them. Main thread
    // only; none when there is no display or another client holds the keyboard.
    static std::unique_ptr<KeyboardGrab> take(xcb_connection_t* connection = nullptr);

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
