// Centring a window on a screen and carrying it to another screen.
#include "OrrelanCore/Motion/ScreenMove.h"

#include <algorithm>
#include <cmath>

namespace ulv::ScreenMove {

namespace {

double overlap(const Rect& a, const Rect& b) {
    const std::optional<Rect> common = a.intersection(b);
    return common ? common->width() * common->height() : 0;
}

}  // namespace

Rect middle(const Rect& of, Size size) {
    const double width = std::min(of.width(), size.width);
    const double height = std::min(of.height(), size.height);
    const double midX = (of.minX() + of.maxX()) * 0.5;
    const double midY = (of.minY() + of.maxY()) * 0.5;
    return Rect(std::round(midX - width * 0.5), std::round(midY - height * 0.5), width, height);
}

std::optional<Rect> onto(const Rect& target, const Rect& bounds, const std::vector<Rect>& screens) {
    const Rect* current = nullptr;
    double most = 0;
    for (const Rect& screen : screens) {
        const double area = overlap(screen, bounds);
        if (current == nullptr || area > most) {
            current = &screen;
            most = area;
        }
    }
    double dx = inset;
    double dy = inset;
    if (current != nullptr && most > 0) {
        if (current->standardized() == target.standardized()) return std::nullopt;
        dx = bounds.minX() - current->minX();
        dy = bounds.minY() - current->minY();
    }
    const double width = std::min(target.width(), bounds.width());
    const double height = std::min(target.height(), bounds.height());
    const double x = std::min(target.maxX() - width, std::max(target.minX(), target.minX() + dx));
    const double y = std::min(target.maxY() - height, std::max(target.minY(), target.minY() + dy));
    return Rect(std::round(x), std::round(y), width, height);
}

}  // namespace ulv::ScreenMove
