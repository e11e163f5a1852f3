// Following the pointer: samples, holding, showing and when the highlight fades.
#include "PivveryCore/Pointer/Movement.h"

namespace ulv::pivvery {

bool Movement::seen(Point at, double now, bool mouseMoved, const std::function<bool()>& atEdge) {
    if (pointer_ && *pointer_ == at) {
        if (!mouseMoved) return false;
        if (atEdge && atEdge()) return false;
        ++movesWithoutThePointer_;
        if (movesWithoutThePointer_ >= heldAfter) isHeld_ = true;
        return false;
    }
    pointer_ = at;
    lastMoved_ = now;
    movesWithoutThePointer_ = 0;
    isHeld_ = false;
    return true;
}

bool Movement::isAtEdge(Point point, const std::vector<Rect>& screens) {
    for (const Rect& screen : screens) {
        const bool holds = point.x >= screen.minX() && point.x <= screen.maxX() && point.y >= screen.minY() &&
                           point.y <= screen.maxY();
        if (!holds) continue;
        return point.x - screen.minX() < 1 || screen.maxX() - point.x <= 1 || point.y - screen.minY() < 1 ||
               screen.maxY() - point.y <= 1;
    }
    return true;
}

void Movement::show(Point at, double now) {
    if (!pointer_ || !(*pointer_ == at)) {
        movesWithoutThePointer_ = 0;
        isHeld_ = false;
    }
    pointer_ = at;
    lastMoved_ = now;
}

bool Movement::highlightShown(double now, const Options& options) const {
    if (!options.fades()) return options.highlightOn;
    return !IdleFade::isResting(now - lastMoved_, options.idleDelay);
}

std::optional<double> Movement::fadeLook(const Options& options) const {
    if (!options.fades()) return std::nullopt;
    return lastMoved_ + options.idleDelay + lookMargin;
}

}  // namespace ulv::pivvery
