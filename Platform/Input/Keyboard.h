// The process's own connection to the X keyboard, read on the main thread: the keyboard map, the
// lock-key modifiers, and the key events of the grabs made through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ulv::X11 {
class Connection;
}

namespace ulv::Input {

// X modifier bits (the core protocol's key-button mask).
namespace Mask {
inline constexpr std::uint16_t shift = 1;
inline constexpr std::uint16_t lock = 2;
inline constexpr std::uint16_t control = 4;
inline constexpr std::uint16_t mod1 = 8;   // Alt
inline constexpr std::uint16_t mod4 = 64;  // Super
inline constexpr std::uint16_t modifiers = 0xFF;
}  // namespace Mask

class KeyGrab;
class RawInput;

class Keyboard {
public:
    // The keyboard of this process, on a private connection made on first use on the main thread;
    // none when there is no X display to talk to.
    static Keyboard* shared();

    // Only shared() makes one; the key keeps the constructor out of other hands while letting the
    // process-wide holder build it in place.
    class Made {
        friend class Keyboard;
        Made() = default;
    };
    Keyboard(Made, std::shared_ptr<X11::Connection> x);
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    ~Keyboard();

    X11::Connection& connection() const { return *x_; }

    // The key that types `keysym` in the first group, unshifted keys before shifted ones; none
    // when the keyboard has no such key.
    std::optional<std::uint8_t> keycode(std::uint32_t keysym) const;
    // What the key types at a level of the first group (0 unshifted, 1 shifted); none for no symbol.
    std::optional<std::uint32_t> keysym(std::uint8_t keycode, int level) const;
    // The text the key types with no modifiers; empty when it types none.
    std::string typed(std::uint8_t keycode) const;
    // The modifier bit that carries Num Lock; 0 when no modifier carries it.
    std::uint16_t numLockMask() const { return numLock_; }
    // The modifier bit a key sets while held (Shift, Control, Mod1…); 0 for a key that is no modifier.
    std::uint16_t modifierMask(std::uint8_t keycode) const;
    // The lock-key states a grab must cover so that the key works whatever locks are on.
    std::vector<std::uint16_t> lockVariants() const;
    // The modifiers of an event state without the lock keys and the pointer buttons.
    std::uint16_t withoutLocks(std::uint16_t state) const;
    // The modifiers the keyboard holds now, from its XKB state (the core state where the server has
    // no XKB), lock keys included; none when the server did not answer in time.
    std::optional<std::uint16_t> modifiersNow();

    // Whether the server sends one release per held key (auto-repeat gives only repeated presses).
    bool detectsAutoRepeat() const { return detectableAutoRepeat_; }

    // Reads what the server sent after a round trip that may have queued events unseen.
    void drainSoon();

    // Whether the key of one of this process's grabs is down now: until it is let go, the server's
    // grab of the whole keyboard goes to this process's keyboard connection, and no window of any
    // client can take the keyboard.
    bool isGrabbedKeyDown() const;

private:
    friend class KeyGrab;
    void readMap();
    void readEvents();
    // `raw`: told by the input extension, which tells every key whoever has the keyboard; a grab
    // the window manager shadows takes its keys from there alone, the others from their grab.
    void handleKey(std::uint8_t keycode, std::uint16_t state, bool pressed, bool raw);
    // Whether another client (the window manager) takes the whole keyboard as soon as a key of one
    // of these modifiers goes down, as icewm does with Super: a combination with that modifier then
    // never reaches its own grab.
    bool isTakenWithModifiers(std::uint16_t modifiers);
    // Reads the keys raw from now on, for the grabs so shadowed.
    void readRawKeys();
    void stopRawKeysUnlessShadowed();
    void handleRawKeys(const std::vector<std::pair<std::uint8_t, bool>>& keys);

    std::shared_ptr<X11::Connection> x_;
    std::uint8_t minKeycode_ = 8;
    std::uint8_t keysymsPerKeycode_ = 0;
    std::vector<std::uint32_t> keysyms_;
    std::uint16_t numLock_ = 0;
    std::vector<std::pair<std::uint8_t, std::uint16_t>> modifierKeys_;  // keycode and its modifier bit
    bool detectableAutoRepeat_ = false;
    bool xkb_ = false;
    bool drainPosted_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<KeyGrab*> grabs_;
    std::unique_ptr<RawInput> raw_;
    std::uint16_t rawHeld_ = 0;  // the modifiers held, as the raw keys tell them
};

}  // namespace ulv::Input
