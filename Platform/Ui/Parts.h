// The pressable parts of the program's own windows, as other programs reach them: a window lists
// its parts' identifiers in a property, and pressing one is a client message naming it, since the
// toolkit's accessibility bridge here publishes no identifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv::Parts {

// Writes the window's list of parts; false without a display.
bool publish(std::uint32_t window, const std::vector<std::string>& identifiers);

struct Press {
    std::uint32_t window = 0;
    std::string part;
};

// The press an X event asks for, when it is one (`event` is an xcb_generic_event_t); the part's
// name is asked of the server.
std::optional<Press> pressIn(const void* event);

}  // namespace ulv::Parts
