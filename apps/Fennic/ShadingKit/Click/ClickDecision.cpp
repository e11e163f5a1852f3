// The test builds' line of what a click found.
#include "ShadingKit/Click/ClickDecision.h"

namespace ulv::ClickDecisionText {

namespace {

std::string whole(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

std::string found(const WindowRules::Found& found) {
    switch (found.kind) {
    case WindowRules::Found::Kind::window:
        return "window " + std::to_string(found.listed->number) + " of process " + std::to_string(found.listed->pid) +
               " at layer " + std::to_string(found.listed->layer);
    case WindowRules::Found::Kind::own:
        return "own window " + std::to_string(found.listed->number) + " at layer " + std::to_string(found.listed->layer);
    case WindowRules::Found::Kind::nothing:
        break;
    }
    return "nothing";
}

std::string testLine(Point at, std::optional<std::uint32_t> hit, bool canShade, const WindowRules::Found& f) {
    return "test: a click at (" + whole(at.x) + ", " + whole(at.y) + "), hit " + (hit ? std::to_string(*hit) : "none") +
           ", canShade " + (canShade ? "true" : "false") + ": " + found(f);
}

}  // namespace ulv::ClickDecisionText
