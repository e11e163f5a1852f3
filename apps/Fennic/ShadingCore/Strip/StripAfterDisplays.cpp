// Keeping strips on screen when displays come and go.
#include "ShadingCore/Strip/StripAfterDisplays.h"

#include <algorithm>

namespace ulv::StripAfterDisplays {

bool isOnAScreen(const Rect& strip, const std::vector<Rect>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const Rect& screen) {
        const auto shared = strip.intersection(screen);
        return shared && shared->width() >= leastShownWidth && shared->height() >= strip.height() / 2;
    });
}

bool isBroughtOntoAScreen(bool onAScreen, bool heldByABoard) { return !onAScreen && !heldByABoard; }

Rect placed(const Rect& strip, const Rect& onto) {
    const double width = std::min(onto.width(), strip.width());
    const double height = strip.height();
    const double x = std::min(onto.maxX() - width, std::max(strip.minX(), onto.minX()));
    const double y = std::min(onto.maxY() - height, std::max(strip.minY(), onto.minY()));
    return Rect(x, y, width, height);
}

}  // namespace ulv::StripAfterDisplays
