// The device-independent modifier flags of keyboard events as the suite stores them in settings and
// menu snapshots (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000), and their
// suite modifier bits. The two forms are not interchangeable: each stored key says which it holds.
#pragma once

#include <cstdint>

namespace ulv::EventFlags {

inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
// The four together; every other flag (lock keys, the keypad, function keys) is cut away.
inline constexpr std::uint64_t modifiers = shift | control | option | command;

inline constexpr std::uint64_t cut(std::uint64_t flags) { return flags & modifiers; }

// The suite modifier bits of the four flags held.
int suiteKeys(std::uint64_t flags);
// The flags of suite modifier bits; bits above the lowest four are ignored.
std::uint64_t fromSuiteKeys(std::int64_t suiteKeys);

}  // namespace ulv::EventFlags
