// Quistel's tour: a greeting, the shortcut to press (done once a window is chosen on the wheel), and
// the closing card.
#pragma once

#include "OrrelanKit/Settings/Settings.h"

#include "CommonCore/Tour/TourStep.h"

#include <QColor>

#include <memory>
#include <vector>

namespace ulv {
class TourPlayer;
}

namespace ulv::orrelan {

class Controller;

namespace OrrelanTour {

// The one event of the wheel that moves the tour on.
inline constexpr const char* focused = "focused";

const QColor& accent();
std::vector<TourStep> steps(const Shortcut& shortcut);
// The tour, its progress under "tour" in the app's user defaults, told the wheel's events.
std::shared_ptr<TourPlayer> make(Controller& controller);

}  // namespace OrrelanTour
}  // namespace ulv::orrelan
