// Brellide's tour: permission, switching on, drawing a box with the keys in use, and opening the
// desktop's calculator in it.
#pragma once

#include "CommonCore/Tour/TourStep.h"

#include <QColor>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {
class TourPlayer;
}

namespace ulv::zentrel {

class Controller;
class Settings;

namespace ZentrelTour {

inline constexpr const char* askAccessibility = "ask-accessibility";
inline constexpr const char* switchOn = "switch-on";
inline constexpr const char* accessibilityGiven = "accessibility-given";
inline constexpr const char* boxDrawn = "box-drawn";
inline constexpr const char* appLaunched = "app-launched";

// The desktop entries of the calculators the tour opens, the first installed one taken; a test build
// takes the tests' own.
const std::vector<std::string>& calculatorEntries(bool testBuild);
struct Calculator {
    std::string id;    // its desktop entry's ID
    std::string name;  // as the desktop lists it
};
std::optional<Calculator> calculator(bool testBuild);

const QColor& accent();
// The seven steps for the keys now in use, naming the calculator by its name.
std::vector<TourStep> steps(const Settings& settings, const std::string& calculatorName);
// The tour over the app's user defaults under "tour", set as the controller's.
std::shared_ptr<TourPlayer> make(Controller& controller);
// Accessibility was seen granted.
void accessGiven(const std::shared_ptr<TourPlayer>& tour);

}  // namespace ZentrelTour
}  // namespace ulv::zentrel
