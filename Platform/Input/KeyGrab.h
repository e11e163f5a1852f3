// One global key combination taken by a passive grab on the root window, in every lock-key state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ulv::Input {

class Keyboard;

class KeyGrab {
public:
    enum class Outcome {
        granted,
        taken,       // another client grabs the combination, or this process does already
        noKeyboard,  // no X display, one that did not answer, or the keycode is not on the keyboard
    };

    // Main thread only. `handler` runs on the main thread with true when the combination is pressed
    // and false when its key is released; a held key's auto-repeat calls it no more.
    KeyGrab(std::uint8_t keycode, std::uint16_t modifiers, std::function<void(bool pressed)> handler);
    ~KeyGrab();
    KeyGrab(const KeyGrab&) = delete;
    KeyGrab& operator=(const KeyGrab&) = delete;

    Outcome outcome() const { return outcome_; }
    bool isGranted() const { return outcome_ == Outcome::granted; }
    // The X error code of a refused grab (10, BadAccess, when another client has it); 0 otherwise.
    int errorCode() const { return errorCode_; }

    std::uint8_t keycode() const { return keycode_; }
    std::uint16_t modifiers() const { return modifiers_; }

    // Ungrabs; the handler never runs after this.
    void release();

private:
    friend class Keyboard;

    Keyboard* keyboard_ = nullptr;  // set while granted
    std::vector<std::uint16_t> variants_;  // the lock states grabbed
    std::uint8_t keycode_;
    std::uint16_t modifiers_;
    std::function<void(bool)> handler_;
    Outcome outcome_ = Outcome::noKeyboard;
    int errorCode_ = 0;
    bool held_ = false;
    bool shadowed_ = false;  // the window manager takes the keyboard when one of its modifiers goes down
};

}  // namespace ulv::Input
