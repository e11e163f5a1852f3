// Moving through a guided tour: on, back, and from where it was left.
#include "CommonCore/Tour/TourRun.h"

#include <algorithm>

namespace ulv {

namespace {

std::int64_t count(const std::vector<TourStep>& steps) { return static_cast<std::int64_t>(steps.size()); }

bool isAction(const TourStep& step) {
    return std::holds_alternative<TourStep::Run>(step.value()) ||
           std::holds_alternative<TourStep::PracticeWindow>(step.value());
}

}  // namespace

TourRun::TourRun(std::vector<TourStep> steps, std::int64_t from)
    : steps(std::move(steps)), index(std::clamp<std::int64_t>(from, 0, count(this->steps))) {}

std::optional<TourStep> TourRun::current() const {
    if (index < 0 || index >= count(steps)) return std::nullopt;
    return steps[static_cast<std::size_t>(index)];
}

bool TourRun::isOver() const { return !current().has_value(); }

bool TourRun::did(std::string_view event) {
    auto step = current();
    if (!step) return false;
    auto awaited = step->event();
    if (!awaited || *awaited != event) return false;
    ++index;
    return true;
}

bool TourRun::undid(std::string_view event) {
    for (std::int64_t i = std::min(index, count(steps)) - 1; i >= 0; --i) {
        const TourStep& candidate = steps[static_cast<std::size_t>(i)];
        if (!candidate.showsCard()) continue;
        auto awaited = candidate.event();
        if (!awaited || *awaited != event) return false;
        index = i;
        return true;
    }
    return false;
}

void TourRun::next() {
    if (!isOver()) ++index;
}

std::int64_t TourRun::resumeIndex(std::int64_t left, const std::vector<TourStep>& in) {
    if (left <= 0) return 0;
    if (left >= count(in)) return count(in);
    for (std::int64_t i = left - 1; i >= 0; --i) {
        if (isAction(in[static_cast<std::size_t>(i)])) return i;
    }
    return left;
}

}  // namespace ulv
