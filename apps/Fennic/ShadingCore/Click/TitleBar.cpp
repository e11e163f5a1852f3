// The band below a window's top edge where a trigger click rolls it up.
#include "ShadingCore/Click/TitleBar.h"

namespace ulv::TitleBar {

bool contains(double clickY, double windowTop) { return contains(clickY, windowTop, height); }

double band(std::optional<double> frameTop) { return frameTop && *frameTop > height ? *frameTop : height; }

bool contains(double clickY, double windowTop, double band) {
    const double below = clickY - windowTop;
    return below >= 0 && below <= band;
}

bool isControl(std::optional<double> elementHeight) {
    return !elementHeight || *elementHeight <= tallestControl;
}

}  // namespace ulv::TitleBar
