// A press is a trigger only with exactly the trigger's modifiers, never more or fewer.
#include "ShadingCore/Click/ClickKind.h"

namespace ulv {

ClickKind clickKindOf(std::uint64_t held, std::uint64_t trigger, std::int64_t clickCount, bool keysStoodDown) {
    if (trigger != 0 && held == trigger && !keysStoodDown) return ClickKind::trigger;
    if (clickCount == 2 && held == 0) return ClickKind::plainDouble;
    return ClickKind::other;
}

}  // namespace ulv
