// The keyboard modifiers as the toolkit reports them, as the suite stores them and as the X server
// grabs them. Only Control, Option (Alt), Shift and Command (Super) pass in any direction.
#pragma once

#include <Qt>

#include <cstdint>
#include <optional>

namespace ulv::ModifierFlags {

// The suite's modifier bits of the flags.
int suiteKeys(Qt::KeyboardModifiers flags);

// Flags from suite bits.
Qt::KeyboardModifiers fromSuiteKeys(int suiteKeys);

// The device-independent event flags the suite stores (`EventFlags`), and flags from them.
std::uint64_t eventFlags(Qt::KeyboardModifiers flags);
Qt::KeyboardModifiers fromEventFlags(std::uint64_t eventFlags);

// The X modifier mask a global key is grabbed with: Control, Mod1, Shift and Mod4.
std::uint16_t x11Flags(Qt::KeyboardModifiers flags);

// Flags from the X modifier state of an event; the lock keys and the other modifiers are dropped.
Qt::KeyboardModifiers fromX11Flags(std::uint16_t state);

// The suite bit of a modifier key (the toolkit's key code), 0 for lock keys and the like, which change
// no suite bit but are no key of a shortcut either; none for every other key.
std::optional<int> ofModifierKey(int key);

}  // namespace ulv::ModifierFlags
