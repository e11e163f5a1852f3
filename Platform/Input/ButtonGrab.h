// A passive, synchronous grab of a pointer button on the root window, for one modifier combination
// in every lock-key state, on a connection of the caller's own. A grab on the root comes before the
// window manager's: a press it takes leaves the pointer frozen until the grabbing client says whether
// the press goes on to the window below (replay) or stays with it (keep).
#pragma once

#include "Platform/X11/Connection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::Input {

// A pointer event as a grab delivers it; positions on the root window.
struct PointerEvent {
    enum class Type { press, release, motion };
    Type type = Type::press;
    std::uint8_t button = 0;  // none (0) for motion
    std::uint16_t state = 0;  // the modifier and button state before the event
    double rootX = 0;
    double rootY = 0;
    std::uint32_t time = 0;   // the server's time stamp, in milliseconds
    std::uint32_t window = 0; // the window the event was reported on

    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// Core button and motion events; none for any other event.
std::optional<PointerEvent> pointerEvent(const xcb_generic_event_t* event);

class ButtonGrab {
public:
    enum class Outcome {
        granted,
        taken,     // another client grabs the combination on the root: nothing is left grabbed
        noAnswer,  // the server did not answer in time: nothing is left grabbed
    };

    // Grabs `button` with exactly `modifiers` in each of the lock `variants` on the root of `x`.
    // A press it takes comes with its motion and release to `x`, the pointer frozen at the press.
    ButtonGrab(X11::Connection& x, std::uint8_t button, std::uint16_t modifiers, std::vector<std::uint16_t> variants,
               X11::Deadline deadline);
    // Ungrabs.
    ~ButtonGrab();
    ButtonGrab(const ButtonGrab&) = delete;
    ButtonGrab& operator=(const ButtonGrab&) = delete;

    Outcome outcome() const { return outcome_; }
    bool isGranted() const { return outcome_ == Outcome::granted; }
    std::uint8_t button() const { return button_; }
    std::uint16_t modifiers() const { return modifiers_; }

    // What becomes of the frozen press: it goes on to the window under the pointer as if it had not
    // been grabbed (and the grab ends), or it stays with this client (the pointer moves again, and
    // the motion and release come here until the button is let go).
    static void replay(X11::Connection& x);
    static void keep(X11::Connection& x);

private:
    void ungrab();

    X11::Connection& x_;
    std::uint8_t button_;
    std::uint16_t modifiers_;
    std::vector<std::uint16_t> variants_;
    Outcome outcome_ = Outcome::noAnswer;
};

}  // namespace ulv::Input
