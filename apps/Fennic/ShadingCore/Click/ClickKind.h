// Sorting a left-mouse press into a trigger press, a plain double click, or anything else.
#pragma once

#include <cstdint>

namespace ulv {

enum class ClickKind { trigger, plainDouble, other };

// `held` and `trigger` are modifier flags reduced to Shift, Control, Option and Command; a
// trigger of 0 is no trigger at all. While the suite's keys stand down for a recording, the
// trigger's modifiers belong to the recorder, so the press is no trigger.
ClickKind clickKindOf(std::uint64_t held, std::uint64_t trigger, std::int64_t clickCount, bool keysStoodDown = false);

}  // namespace ulv
