// The watcher's judgement of rolled-up windows, apart from reading them.
#include "ShadingCore/Watch/ShadedWindows.h"

#include "ShadingCore/Strip/StripTitle.h"

#include <cmath>

namespace ulv::ShadedWindows {

bool isNear(Point a, Point b) { return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance; }

Probe probe(std::optional<Point> readAt, bool elementInvalid, bool sameAppRunning) {
    if (readAt) return Probe::at(*readAt);
    if (sameAppRunning && !elementInvalid) return Probe::unreachable();
    return Probe::gone();
}

Verdict judge(const Reading& reading, const Shaded& shaded, bool wasUnreachable, bool ignoringMoves,
              const IsHidden& isHidden) {
    switch (reading.probe.kind) {
    case Probe::Kind::gone:
        return Verdict::gone();
    case Probe::Kind::unreachable:
        return Verdict::unreachable(!wasUnreachable);
    case Probe::Kind::at:
        break;
    }
    if (reading.minimized) return Verdict::putBackMinimized();
    const Point at = reading.probe.point;
    if (!ignoringMoves && !isNear(at, shaded.parkedAt)) {
        const Size size = reading.size.value_or(shaded.size);
        if (isHidden(Rect(at, size))) return Verdict::keepParked(shaded.reparkAttempts < reparkLimit, at);
        return Verdict::cameBack(at);
    }
    std::string text = StripTitle::text(reading.title.value_or(""), shaded.appName);
    if (text == shaded.stripTitle) return Verdict::stays(std::nullopt);
    return Verdict::stays(std::move(text));
}

DockVerdict judgeInDock(const Reading& reading, bool unshading, const std::string& stripTitle,
                        const std::string& appName) {
    if (unshading) return DockVerdict::leave();
    if (reading.probe.kind == Probe::Kind::gone) return DockVerdict::readsAsGone();
    if (reading.probe.kind == Probe::Kind::unreachable) return DockVerdict::unreachable();
    if (!reading.minimized) return DockVerdict::cameOut();
    if (!reading.title) return DockVerdict::stays(std::nullopt);
    std::string text = StripTitle::text(*reading.title, appName);
    if (text == stripTitle) return DockVerdict::stays(std::nullopt);
    return DockVerdict::stays(std::move(text));
}

Point visibleTarget(Point spot, Size size, const Rect& main, const IsHidden& isHidden) {
    if (!isHidden(Rect(spot, size))) return spot;
    return Point{main.minX() + fallbackInset, main.minY() + fallbackInset};
}

bool isPutBack(Point at, Point target, Size size, const IsHidden& isHidden) {
    return isNear(at, target) || !isHidden(Rect(at, size));
}

bool isGoneFromDock(bool numberKnown, bool windowServerHasIt, bool sameAppRunning) {
    return !(numberKnown && windowServerHasIt && sameAppRunning);
}

std::optional<Point> parkedAfterDisplays(std::optional<Point> readBack, Size size, const IsHidden& isHidden) {
    if (readBack && isHidden(Rect(*readBack, size))) return readBack;
    return std::nullopt;
}

}  // namespace ulv::ShadedWindows
