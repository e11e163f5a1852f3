// Taking and giving back one passive key grab in all its lock-key variants.
#include "Platform/Input/KeyGrab.h"

#include "Platform/Input/Keyboard.h"
#include "Platform/Input/LockKeys.h"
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
    const auto grabbed = LockKeys::grabEveryVariant(
        x, keyboard->lockVariants(),
        [&](std::uint16_t variant) {
            return xcb_grab_key_checked(x.raw(), 0, x.root(), static_cast<std::uint16_t>(modifiers_ | variant),
                                        keycode_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        },
        [&](std::uint16_t variant) {
            xcb_ungrab_key(x.raw(), keycode_, x.root(), static_cast<std::uint16_t>(modifiers_ | variant));
        },
        X11::Deadline::after(X11::defaultTimeout()));
    keyboard->drainSoon();
    if (!grabbed.whole()) {
        errorCode_ = grabbed.errorCode;
        outcome_ = grabbed.answered ? Outcome::taken : Outcome::noKeyboard;
        return;
    }
    keyboard_ = keyboard;
    variants_ = grabbed.variants;
    outcome_ = Outcome::granted;
    keyboard->grabs_.push_back(this);
    shadowed_ = keyboard->isTakenWithModifiers(modifiers_);
    if (shadowed_) keyboard->readRawKeys();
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
    if (shadowed_) keyboard_->stopRawKeysUnlessShadowed();
    shadowed_ = false;
    keyboard_ = nullptr;
    variants_.clear();
    held_ = false;
}

}  // namespace ulv::Input
