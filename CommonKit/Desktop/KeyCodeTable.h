// The one table between the suite's own key codes, stored and exchanged everywhere, and the X key
// symbols through which the keyboard map finds the physical key.
#pragma once

#include <cstdint>
#include <optional>

namespace ulv::KeyCodeTable {

// The key symbol the suite's key code stands for; none for a code without a counterpart here.
std::optional<std::uint32_t> keysym(std::int64_t keyCode);

// The suite's key code of a key symbol; none for a symbol no suite key code names.
std::optional<std::int64_t> keyCode(std::uint32_t keysym);

}  // namespace ulv::KeyCodeTable
