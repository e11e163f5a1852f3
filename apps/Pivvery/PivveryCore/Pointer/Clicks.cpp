// The click rule.
#include "PivveryCore/Pointer/Clicks.h"

namespace ulv::pivvery::Clicks {

ClickShown shown(bool left, bool clicksOn, bool held) {
    if (held) return ClickShown::nothing();
    return clicksOn ? ClickShown::highlightAndRipple(left) : ClickShown::highlight();
}

}  // namespace ulv::pivvery::Clicks
