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
    std::string_view symbol;
    std::string_view name;
    std::string_view word;  // as this desktop writes the key to a person
};

// Symbols and names are always written in this order, whatever order the keys were pressed in.
inline constexpr std::array<ModifierRow, 4> modifierTable{{
    {control, "\u2303", "Control", "Ctrl"},
    {option, "\u2325", "Option", "Alt"},
    {shift, "\u21E7", "Shift", "Shift"},
    {command, "\u2318", "Command", "Super"},
}};

// The symbols of the set bits, in table order, with no separator.
std::string symbols(std::int64_t modifierSet);

// The names of the set bits, in table order, joined by `separator`.
std::string names(std::int64_t modifierSet, std::string_view separator);

// The desktop's words for the set bits (Ctrl, Alt, Shift, Super), in table order, joined by `separator`.
std::string words(std::int64_t modifierSet, std::string_view separator);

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

    // The combination as the user sees it: ⌃⌥Space, ⇧⌘K, ⌃⌥ for modifiers alone.
    std::string display() const;
    // The combination as this desktop writes it to a person: Ctrl+Shift+W, Alt+Tab, Ctrl+Alt+Super
    // for modifiers alone.
    std::string desktopText() const;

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
