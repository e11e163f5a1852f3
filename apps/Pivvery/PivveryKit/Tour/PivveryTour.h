// Ostravel's tour: the highlight and the click ripple, with the feature switched on for the walk and
// the switches given back afterwards.
#pragma once

#include "PivveryKit/Settings/Settings.h"

#include "CommonCore/Tour/TourOutcome.h"
#include "CommonCore/Tour/TourStep.h"

#include <QColor>

#include <memory>
#include <optional>
#include <vector>

namespace ulv {
class TourPlayer;
}

namespace ulv::pivvery {

class Controller;

// The three switches as they were when a tour first switched the feature on, kept for the whole run.
class TourSwitches {
public:
    struct Before {
        bool enabled;
        bool highlightOn;
        bool clicksOn;
        friend bool operator==(const Before&, const Before&) = default;
    };
    static TourSwitches& shared();

    // Remembers the switches the first time, then turns on each that is off.
    void switchOn(Settings& settings);
    // Puts back what was remembered once the tour is done or skipped; a tour left for later keeps it.
    void restore(TourOutcome after, Settings& settings);
    const std::optional<Before>& before() const { return before_; }

private:
    std::optional<Before> before_;
};

namespace PivveryTour {

inline constexpr const char* switchOn = "switch-on";
inline constexpr const char* pointerMoved = "pointer-moved";
inline constexpr const char* clicked = "clicked";

const QColor& accent();
std::vector<TourStep> steps(bool hideWhenStill);
// The tour, its progress in the app's user defaults under "tour", told by the controller what the
// pointer does.
std::shared_ptr<TourPlayer> make(Controller& controller);

}  // namespace PivveryTour
}  // namespace ulv::pivvery
