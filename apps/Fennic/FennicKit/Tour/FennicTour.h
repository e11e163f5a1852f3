// The app's guided tour: its steps, which follow the triggers as they are when the tour plays, the
// events that move it on, and the hooks that point it at a strip and ask for the permission.
#pragma once

#include "CommonCore/Tour/TourStep.h"

#include <QColor>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class Features;
class TourPlayer;

namespace FennicTour {

// The events and the action of the tour.
inline constexpr const char* accessibilityGiven = "accessibility-given";
inline constexpr const char* shaded = "shaded";
inline constexpr const char* unshaded = "unshaded";
inline constexpr const char* askAccessibility = "ask-accessibility";
inline constexpr const char* stripAnchor = "strip";

const QColor& accent();

// The steps for the feature's state now: the two rolling steps only while the feature is active and
// its triggers can roll the practice window up (`rollUp` says how).
std::vector<TourStep> steps(bool shadingActive, const std::optional<std::string>& rollUp);
std::vector<TourStep> steps(Features& features);

// The tour, its progress in the app's user defaults under "tour", with every feature telling it what
// happened.
std::shared_ptr<TourPlayer> make(Features& features);

}  // namespace FennicTour
}  // namespace ulv
