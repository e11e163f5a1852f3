// The four modifier keys of gestures as the toolkit's flags: their mask, their shown and spoken names, and
// the X modifier state the input watch reads them from.
#pragma once

#include <Qt>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::KeyNames {

// Control, Option, Shift and Command; whatever else an event reports (lock keys, the keypad) is
// masked away before gestures keep, compare or ask keys.
inline constexpr Qt::KeyboardModifiers modifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// The modifiers held as the desktop writes them ("Ctrl+Shift"), followed by `key` when given.
std::string shown(Qt::KeyboardModifiers flags, std::optional<std::string_view> key = std::nullopt);
// Their names in the same order, joined by " + ".
std::string names(Qt::KeyboardModifiers flags);
// The X modifier mask of the four modifiers held, and nothing else.
std::uint16_t cgFlags(Qt::KeyboardModifiers flags);
// The flags of an X event's modifier state.
Qt::KeyboardModifiers held(std::uint16_t state);

}  // namespace ulv::KeyNames
