// Taking and giving back one passive key grab in all its lock-key variants.
#include "Platform/Input/KeyGrab.h"

#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"

#include <algorithm>

namespace ulv::Input {

namespace {
constexpr int badAccess = 10;
}

KeyGrab::KeyGrab(std::uint8_t keycode, std::uint16_t modifiers, std::function<void(bool)> handler)
    : keycode_(keycode), modifiers_(static_cast<std::uint16_t>(modifiers & Mask::modifiers)),
      handler_(std::move(handler)) {
    MainThread::assertOn();
    Keyboard* keyboard = Keyboard::shared();
    if (!keyboard || !keyboard->keysym(keycode, 0)) return;
    // The server lets a client grab a combination it grabs already, so the process keeps its own
    // combinations apart: a second grab would silently share the key with the first.
    for (const KeyGrab* other : keyboard->grabs_) {
        if (other->keycode_ == keycode_ && other->modifiers_ == modifiers_) {
            outcome_ = Outcome::taken;
            errorCode_ = badAccess;
            return;
        }
    }

    X11::Connection& x = keyboard->connection();
    std::vector<std::uint16_t> variants = keyboard->lockVariants();
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : variants) {
        cookies.push_back(xcb_grab_key_checked(x.raw(), 0, x.root(), static_cast<std::uint16_t>(modifiers_ | variant),
                                               keycode_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    std::vector<std::uint16_t> granted;
    bool answered = true;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const std::optional<int> error = x.check(cookies[i], deadline);
        if (!error) answered = false;
        else if (*error == 0) granted.push_back(variants[i]);
        else if (!errorCode_) errorCode_ = *error;
    }
    keyboard->drainSoon();
    if (errorCode_ || !answered) {
        // Half a grab would fire in some lock states only; give back what was taken. A server that
        // did not answer may still carry the grabs out, and carries out the ungrabs after them.
        for (std::uint16_t variant : answered ? granted : variants)
            xcb_ungrab_key(x.raw(), keycode_, x.root(), static_cast<std::uint16_t>(modifiers_ | variant));
        xcb_flush(x.raw());
        outcome_ = answered ? Outcome::taken : Outcome::noKeyboard;
        return;
    }
    keyboard_ = keyboard;
    variants_ = std::move(granted);
    outcome_ = Outcome::granted;
    keyboard->grabs_.push_back(this);
}

KeyGrab::~KeyGrab() { release(); }

void KeyGrab::release() {
    handler_ = nullptr;
    if (!keyboard_) return;
    MainThread::assertOn();
    X11::Connection& x = keyboard_->connection();
    for (std::uint16_t variant : variants_)
        xcb_ungrab_key(x.raw(), keycode_, x.root(), static_cast<std::uint16_t>(modifiers_ | variant));
    xcb_flush(x.raw());
    auto& grabs = keyboard_->grabs_;
    grabs.erase(std::remove(grabs.begin(), grabs.end(), this), grabs.end());
    keyboard_ = nullptr;
    variants_.clear();
    held_ = false;
}

}  // namespace ulv::Input
