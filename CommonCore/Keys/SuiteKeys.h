// The suite's shortcut model at its lowest layer: modifier bits, key labels, key combinations and kinds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::SuiteKeys {

// Modifier sets are stored and exchanged only as these four bits; every other bit is ignored.
inline constexpr int control = 1;
inline constexpr int option = 2;
inline constexpr int shift = 4;
inline constexpr int command = 8;
inline constexpr int modifiers = 15;

inline constexpr std::int64_t escapeKeyCode = 53;

struct ModifierRow {
    int bit;
    std::string_view name;
};

// The names a person reads and hears, in the order the desktop's toolkit writes them (Super first),
// whatever order the keys were pressed in. Only the bits are stored; these words never are.
inline constexpr std::array<ModifierRow, 4> modifierTable{{
    {command, "Super"},
    {control, "Ctrl"},
    {option, "Alt"},
    {shift, "Shift"},
}};

// The one way a key combination is written for a person: the names of the set bits in table order,
// then `key` when there is one, joined by "+" as the desktop writes them: "Ctrl+Shift+W", "Alt+Tab",
// "Ctrl+Shift" for modifiers alone, "Ctrl+Shift+click" for a click.
std::string shown(std::int64_t modifierSet, std::optional<std::string_view> key = std::nullopt);

// The names of the set bits, in table order, joined by `separator` (the spoken texts).
std::string names(std::int64_t modifierSet, std::string_view separator);

// The label a recorder stores for a key: the fixed label, else what the key types upper-cased when
// it is printable, else "Key <code>".
std::string label(std::int64_t keyCode, std::optional<std::string_view> typed);

// One key combination.
struct Keys {
    int modifiers = 0;
    std::optional<std::int64_t> keyCode;  // none for modifiers alone
    std::optional<std::string> label;     // as the user saw the key when it was recorded

    Keys() = default;
    explicit Keys(std::int64_t modifiers, std::optional<std::int64_t> keyCode = std::nullopt,
                  std::optional<std::string> label = std::nullopt);

    // The combination as the user sees it: Ctrl+Alt+Space, Super+Shift+K, Ctrl+Alt for modifiers alone.
    std::string display() const;

    friend bool operator==(const Keys&, const Keys&) = default;
};

// What a shortcut consists of.
enum class Kind { held, click, shortcut };

inline constexpr std::array<Kind, 3> allKinds{Kind::held, Kind::click, Kind::shortcut};

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view raw);

}  // namespace ulv::SuiteKeys

template <>
struct std::hash<ulv::SuiteKeys::Keys> {
    std::size_t operator()(const ulv::SuiteKeys::Keys& keys) const noexcept;
};
