// The suite key code and the label of a key event the toolkit delivers.
#pragma once

#include <cstdint>
#include <string>

class QKeyEvent;

namespace ulv::KeyLabel {

// The suite key code of the event's key. A key the suite's table does not know gets 65536 plus its
// X keycode, a code no shortcut accepts.
std::int64_t keyCode(const QKeyEvent& event);
// The same for an X keycode.
std::int64_t keyCode(std::uint8_t xKeycode);

// The label of the event's key from its key code and what it types with no modifiers applied.
std::string of(const QKeyEvent& event);

}  // namespace ulv::KeyLabel
