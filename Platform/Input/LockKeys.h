// The lock keys a passive grab must cover: Caps Lock, and the modifier that carries Num Lock on the
// server (which varies), so that a grabbed combination works whatever locks are on; and grabbing a
// combination in all of those states or in none.
#pragma once

#include "Platform/X11/Connection.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ulv::Input::LockKeys {

// The modifier bit that carries Num Lock in the server's maps; 0 when none does.
std::uint16_t numLockIn(const xcb_get_modifier_mapping_reply_t* modifiers,
                        const xcb_get_keyboard_mapping_reply_t* keys, xcb_keycode_t firstKeycode);

// The same, asked of the server on a connection of the caller's own; 0 when it did not answer in time.
std::uint16_t numLockMask(X11::Connection& x, X11::Deadline deadline);

// Every combination of Caps Lock and Num Lock (no locks first).
std::vector<std::uint16_t> variants(std::uint16_t numLock);

struct Grabbed {
    std::vector<std::uint16_t> variants;  // those held now: all asked for, or none
    bool answered = true;                 // false: the server did not answer every grab in time
    int errorCode = 0;                    // the first refusal's X error (10, BadAccess: another client has it)
    bool whole() const { return answered && errorCode == 0; }
};

// Sends `grab` (a checked grab request) for each lock variant and waits for the answers. Half a grab
// would work in some lock states only: when any is refused, or the server does not answer in time,
// every variant that may have been taken is given back with `ungrab`.
Grabbed grabEveryVariant(X11::Connection& x, const std::vector<std::uint16_t>& variants,
                         const std::function<xcb_void_cookie_t(std::uint16_t variant)>& grab,
                         const std::function<void(std::uint16_t variant)>& ungrab, X11::Deadline deadline);

}  // namespace ulv::Input::LockKeys
