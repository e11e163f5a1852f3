// The keyboard connection: keyboard map, Num Lock's modifier, detectable auto-repeat and the reading
// of key events for the grabs.
#include "Platform/Input/Keyboard.h"

#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/LockKeys.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/X11/Connection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace ulv::Input {

namespace {


X11::Deadline answerBy() { return X11::Deadline::after(X11::defaultTimeout()); }

}  // namespace

Keyboard* Keyboard::shared() {
    MainThread::assertOn();
    // Made once and kept for the life of the process, like the display connection it stands for.
    static ProcessWide<std::optional<Keyboard>> one;
    static Keyboard* instance = [] () -> Keyboard* {
        auto x = X11::Connection::open(answerBy());
        if (!x) return nullptr;
        return &one->emplace(Made{}, std::move(x));
    }();
    return instance;
}

Keyboard::Keyboard(Made, std::shared_ptr<X11::Connection> x) : x_(std::move(x)) {
    xcb_connection_t* c = x_->raw();
    const auto deadline = answerBy();
    // Without this a held key reports a release before every repeated press, and a grab's
    // release handler would run many times for one hold.
    auto xkb = x_->reply<xcb_xkb_use_extension_reply_t>(xcb_xkb_use_extension(c, 1, 0), deadline);
    if (xkb && xkb->supported) {
        xkb_ = true;
        const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        auto flags = x_->reply<xcb_xkb_per_client_flags_reply_t>(
            xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), deadline);
        detectableAutoRepeat_ = flags && (flags->value & flag);
    }
    readMap();
    notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

Keyboard::~Keyboard() { notifier_.reset(); }

void Keyboard::readMap() {
    xcb_connection_t* c = x_->raw();
    const xcb_setup_t* setup = xcb_get_setup(c);
    minKeycode_ = setup->min_keycode;
    const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto deadline = answerBy();
    auto mapCookie = xcb_get_keyboard_mapping(c, minKeycode_, count);
    auto modsCookie = xcb_get_modifier_mapping(c);
    auto map = x_->reply<xcb_get_keyboard_mapping_reply_t>(mapCookie, deadline);
    auto mods = x_->reply<xcb_get_modifier_mapping_reply_t>(modsCookie, deadline);
    keysyms_.clear();
    keysymsPerKeycode_ = 0;
    if (map) {
        keysymsPerKeycode_ = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }

    numLock_ = LockKeys::numLockIn(mods.get(), map.get(), minKeycode_);
    modifierKeys_.clear();
    if (!mods) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < mods->keycodes_per_modifier; ++i)
            if (const xcb_keycode_t code = codes[modifier * mods->keycodes_per_modifier + i])
                modifierKeys_.emplace_back(code, static_cast<std::uint16_t>(1u << modifier));
}

std::uint16_t Keyboard::modifierMask(std::uint8_t keycode) const {
    std::uint16_t mask = 0;
    for (const auto& [code, bit] : modifierKeys_)
        if (code == keycode) mask = static_cast<std::uint16_t>(mask | bit);
    return mask;
}

std::optional<std::uint32_t> Keyboard::keysym(std::uint8_t keycode, int level) const {
    if (keycode < minKeycode_ || level < 0 || level >= keysymsPerKeycode_) return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(keycode - minKeycode_) * keysymsPerKeycode_ +
                              static_cast<std::size_t>(level);
    if (index >= keysyms_.size() || keysyms_[index] == 0) return std::nullopt;
    return keysyms_[index];
}

std::optional<std::uint8_t> Keyboard::keycode(std::uint32_t wanted) const {
    for (int level = 0; level < std::min<int>(2, keysymsPerKeycode_); ++level) {
        const std::size_t keys = keysymsPerKeycode_ ? keysyms_.size() / keysymsPerKeycode_ : 0;
        for (std::size_t k = 0; k < keys; ++k) {
            const auto code = static_cast<std::uint8_t>(minKeycode_ + k);
            if (keysym(code, level) == wanted) return code;
        }
    }
    return std::nullopt;
}

std::string Keyboard::typed(std::uint8_t keycode) const {
    auto sym = keysym(keycode, 0);
    if (!sym) return {};
    char buffer[16] = {};
    const int written = xkb_keysym_to_utf8(*sym, buffer, sizeof buffer);
    // The count includes the terminating zero; 0 means the symbol types nothing.
    return written > 1 ? std::string(buffer, static_cast<std::size_t>(written - 1)) : std::string();
}

std::vector<std::uint16_t> Keyboard::lockVariants() const { return LockKeys::variants(numLock_); }

std::uint16_t Keyboard::withoutLocks(std::uint16_t state) const {
    return static_cast<std::uint16_t>(state & Mask::modifiers & ~(Mask::lock | numLock_));
}

std::optional<std::uint16_t> Keyboard::modifiersNow() {
    std::optional<std::uint16_t> mods;
    if (xkb_) {
        if (auto state = x_->reply<xcb_xkb_get_state_reply_t>(xcb_xkb_get_state(x_->raw(), XCB_XKB_ID_USE_CORE_KBD), answerBy()))
            mods = state->mods;
    } else if (auto pointer = x_->reply<xcb_query_pointer_reply_t>(xcb_query_pointer(x_->raw(), x_->root()), answerBy())) {
        mods = static_cast<std::uint16_t>(pointer->mask & Mask::modifiers);
    }
    drainSoon();
    return mods;
}

bool Keyboard::isGrabbedKeyDown() const {
    return std::any_of(grabs_.begin(), grabs_.end(), [](const KeyGrab* g) { return g->held_; });
}

void Keyboard::drainSoon() {
    if (drainPosted_) return;
    drainPosted_ = true;
    MainQueue::post([this] {
        drainPosted_ = false;
        readEvents();
    });
}

void Keyboard::readEvents() {
    while (auto event = x_->pollEvent()) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            const std::uint8_t code = key->detail;
            const std::uint16_t state = key->state;
            event.reset();
            handleKey(code, state, type == XCB_KEY_PRESS, false);
            continue;
        }
        if (type == XCB_MAPPING_NOTIFY) readMap();
    }
    if (x_->broken()) notifier_->setEnabled(false);
}

bool Keyboard::isTakenWithModifiers(std::uint16_t modifiers) {
    xcb_connection_t* c = x_->raw();
    std::vector<std::pair<std::uint8_t, xcb_void_cookie_t>> tried;
    const auto ownKey = [&](std::uint8_t code) {
        return std::any_of(grabs_.begin(), grabs_.end(), [&](const KeyGrab* g) { return g->keycode_ == code; });
    };
    for (const auto& [code, bit] : modifierKeys_)
        // A key this process grabs itself is left alone: giving the trial back would give its grab back too.
        if ((modifiers & bit) && (bit & ~(Mask::lock | numLock_)) && !ownKey(code))
            tried.emplace_back(code, xcb_grab_key_checked(c, 0, x_->root(), XCB_MOD_MASK_ANY, code,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (const auto& [code, cookie] : tried) {
        // Refused: another client grabs the modifier's own key. Granted: given back at once.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            taken = taken || error->error_code == 10;
            std::free(error);
        } else {
            xcb_ungrab_key(c, code, x_->root(), XCB_MOD_MASK_ANY);
        }
    }
    xcb_flush(c);
    return taken;
}

void Keyboard::readRawKeys() {
    if (raw_) {
        raw_->watch({RawInput::Kind::keyPress, RawInput::Kind::keyRelease});
        return;
    }
    raw_ = std::make_unique<RawInput>([this](const std::vector<RawInput::Event>& events, const std::optional<RawInput::State>&) {
        std::vector<std::pair<std::uint8_t, bool>> keys;
        for (const RawInput::Event& e : events)
            if (e.kind == RawInput::Kind::keyPress || e.kind == RawInput::Kind::keyRelease)
                keys.emplace_back(static_cast<std::uint8_t>(e.detail), e.kind == RawInput::Kind::keyPress);
        handleRawKeys(keys);
    });
    if (!raw_->isAvailable()) return;
    // The modifiers held before the first raw key came, as the server has them now.
    if (auto now = raw_->stateNow()) rawHeld_ = withoutLocks(now->mask);
    raw_->watch({RawInput::Kind::keyPress, RawInput::Kind::keyRelease});
}

void Keyboard::stopRawKeysUnlessShadowed() {
    if (raw_ && std::none_of(grabs_.begin(), grabs_.end(), [](const KeyGrab* g) { return g->shadowed_; }))
        raw_->watch({});
}

void Keyboard::handleRawKeys(const std::vector<std::pair<std::uint8_t, bool>>& keys) {
    for (const auto& [code, pressed] : keys) {
        // The modifiers follow the keys themselves, in the order they came: the state read after a
        // batch may already have let go of a modifier held for a key within it.
        if (const std::uint16_t bit = modifierMask(code)) {
            rawHeld_ = static_cast<std::uint16_t>(pressed ? rawHeld_ | bit : rawHeld_ & ~bit);
            continue;
        }
        handleKey(code, rawHeld_, pressed, true);
    }
}

void Keyboard::handleKey(std::uint8_t keycode, std::uint16_t state, bool pressed, bool raw) {
    KeyGrab* target = nullptr;
    for (KeyGrab* grab : grabs_) {
        if (grab->keycode_ != keycode || grab->shadowed_ != raw) continue;
        // A release counts for the grab whose press was seen, whatever modifiers are left by then.
        if (pressed ? grab->modifiers_ == withoutLocks(state) : grab->held_) {
            target = grab;
            break;
        }
    }
    if (!target) return;
    if (pressed && target->held_) return;  // auto-repeat of a held key
    target->held_ = pressed;
    // The handler may release or destroy the grab, so nothing touches it afterwards.
    auto handler = target->handler_;
    if (handler) handler(pressed);
}

}  // namespace ulv::Input
