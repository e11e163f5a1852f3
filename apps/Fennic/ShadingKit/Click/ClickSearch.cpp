// The window search under a press, and the test builds' line of what it found.
#include "ShadingKit/Click/ClickSearch.h"

#include "WindowSharedKit/Finder/WindowAtPoint.h"

#include <cmath>

namespace ulv::ClickSearch {

namespace {

std::string whole(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

ShadeClick::Under under(Point at, std::optional<std::uint32_t> hit, const std::vector<ListedWindow>& listed,
                        std::int32_t ownPID, const std::function<bool(std::uint32_t window)>& isOverlay,
                        const std::function<bool(std::int32_t pid)>& rollsItself) {
    return WindowAtPoint::find(
        at, listed, hit, ownPID, Size{0, 0}, [&](const ListedWindow& w) { return rollsItself(w.pid); },
        [](const ListedWindow&) { return true; }, [&](const ListedWindow& w) { return isOverlay(w.number); },
        [](const ListedWindow&) { return WindowAtPoint::Answer::isWindow; });
}

std::string found(const ShadeClick::Under& under) {
    switch (under.kind) {
    case ShadeClick::Under::Kind::window:
        return "window " + std::to_string(under.listed->number) + " of process " + std::to_string(under.listed->pid) +
               " at layer " + std::to_string(under.listed->layer);
    case ShadeClick::Under::Kind::own:
        return "own window " + std::to_string(under.listed->number) + " at layer " + std::to_string(under.listed->layer);
    case ShadeClick::Under::Kind::nothing:
        break;
    }
    return "nothing";
}

std::string testLine(Point at, std::optional<std::uint32_t> hit, bool canShade, const ShadeClick::Under& under) {
    return "test: a click at (" + whole(at.x) + ", " + whole(at.y) + "), hit " + (hit ? std::to_string(*hit) : "none") +
           ", canShade " + (canShade ? "true" : "false") + ": " + found(under);
}

}  // namespace ulv::ClickSearch
