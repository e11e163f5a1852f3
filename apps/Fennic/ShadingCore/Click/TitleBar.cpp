// The band below a window's top edge where a trigger click rolls it up.
#include "ShadingCore/Click/TitleBar.h"

namespace ulv::TitleBar {

bool contains(double clickY, double windowTop) {
    const double below = clickY - windowTop;
    return below >= 0 && below <= height;
}

bool isControl(std::optional<double> elementHeight) {
    return !elementHeight || *elementHeight <= tallestControl;
}

}  // namespace ulv::TitleBar
