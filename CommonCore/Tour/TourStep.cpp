// The steps of a guided tour and what each asks of the player.
#include "CommonCore/Tour/TourStep.h"

namespace ulv {

TourStep TourStep::hello(std::string title, std::string line, std::string button, bool wave) {
    return TourStep(Hello{std::move(title), std::move(line), std::move(button), wave});
}

TourStep TourStep::point(std::string at, std::string title, std::string line, std::optional<std::string> until) {
    return TourStep(Point{std::move(at), std::move(title), std::move(line), std::move(until)});
}

TourStep TourStep::keys(std::int64_t modifiers, std::string title, std::string line, std::string until) {
    return TourStep(Keys{modifiers, std::move(title), std::move(line), std::move(until)});
}

TourStep TourStep::run(std::string action) { return TourStep(Run{std::move(action)}); }

TourStep TourStep::done(std::string title, std::string line) {
    return TourStep(Done{std::move(title), std::move(line)});
}

TourStep TourStep::practiceWindow() { return TourStep(PracticeWindow{}); }

std::optional<std::string> TourStep::event() const {
    if (const auto* keys = std::get_if<Keys>(&value_)) return keys->until;
    if (const auto* point = std::get_if<Point>(&value_)) return point->until;
    return std::nullopt;
}

bool TourStep::waitsForEvent() const { return event().has_value(); }

bool TourStep::showsCard() const {
    return !std::holds_alternative<Run>(value_) && !std::holds_alternative<PracticeWindow>(value_);
}

}  // namespace ulv
