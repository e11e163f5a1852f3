// Finding the Num Lock modifier from the server's modifier and keyboard maps, and grabbing in every
// lock state at once.
#include "Platform/Input/LockKeys.h"

#include "Platform/Input/Keyboard.h"

namespace ulv::Input::LockKeys {

namespace {
constexpr xcb_keysym_t numLockKeysym = 0xFF7F;
}

std::uint16_t numLockIn(const xcb_get_modifier_mapping_reply_t* modifiers, const xcb_get_keyboard_mapping_reply_t* keys,
                        xcb_keycode_t firstKeycode) {
    if (modifiers == nullptr || keys == nullptr || keys->keysyms_per_keycode == 0) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys);
    const int symCount = xcb_get_keyboard_mapping_keysyms_length(keys);
    const int perKey = keys->keysyms_per_keycode;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers);
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0 || code < firstKeycode) continue;
            for (int level = 0; level < perKey; ++level) {
                const int index = (code - firstKeycode) * perKey + level;
                if (index < symCount && syms[index] == numLockKeysym) return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return 0;
}

std::uint16_t numLockMask(X11::Connection& x, X11::Deadline deadline) {
    xcb_connection_t* c = x.raw();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto modifiersCookie = xcb_get_modifier_mapping(c);
    const auto keysCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    auto modifiers = x.reply<xcb_get_modifier_mapping_reply_t>(modifiersCookie, deadline);
    auto keys = x.reply<xcb_get_keyboard_mapping_reply_t>(keysCookie, deadline);
    return numLockIn(modifiers.get(), keys.get(), setup->min_keycode);
}

std::vector<std::uint16_t> variants(std::uint16_t numLock) {
    std::vector<std::uint16_t> all{0, Mask::lock};
    if (numLock && numLock != Mask::lock) {
        all.push_back(numLock);
        all.push_back(static_cast<std::uint16_t>(numLock | Mask::lock));
    }
    return all;
}

Grabbed grabEveryVariant(X11::Connection& x, const std::vector<std::uint16_t>& variants,
                         const std::function<xcb_void_cookie_t(std::uint16_t)>& grab,
                         const std::function<void(std::uint16_t)>& ungrab, X11::Deadline deadline) {
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : variants) cookies.push_back(grab(variant));
    Grabbed result;
    std::vector<std::uint16_t> granted;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const std::optional<int> error = x.check(cookies[i], deadline);
        if (!error) result.answered = false;
        else if (*error == 0) granted.push_back(variants[i]);
        else if (!result.errorCode) result.errorCode = *error;
    }
    if (result.whole()) {
        result.variants = std::move(granted);
        return result;
    }
    // A server that did not answer may still carry the grabs out, and carries out the ungrabs after
    // them; ungrabbing what this client does not hold leaves another client's grab alone.
    for (std::uint16_t variant : result.answered ? granted : variants) ungrab(variant);
    xcb_flush(x.raw());
    return result;
}

}  // namespace ulv::Input::LockKeys
