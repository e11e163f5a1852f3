// A menu item's key binding as the accessibility bus gives it ("Ctrl+N" from one toolkit,
// "n;<Alt>f:n;<Control>n" from another: mnemonic, path and accelerator), as the menu rules read a key
// equivalent: its character in capitals and the modifier mask, where Ctrl alone, the desktop's menu
// convention, stands where Command alone stands (0).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::zentrel::MenuKey {

// The mask's bits: Shift, Alt (Option), a Control beside Ctrl's own, and no Ctrl at all.
inline constexpr int shift = 1;
inline constexpr int option = 2;
inline constexpr int control = 4;
inline constexpr int noCommand = 8;

struct Equivalent {
    std::string key;
    int modifiers = 0;
    friend bool operator==(const Equivalent&, const Equivalent&) = default;
};

// None for an empty binding or one without a key.
std::optional<Equivalent> fromBinding(std::string_view binding);

}  // namespace ulv::zentrel::MenuKey
