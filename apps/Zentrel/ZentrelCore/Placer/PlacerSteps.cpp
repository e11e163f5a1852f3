// The placing's limits are strictly "more than": at exactly 5 s a new window is still waited for.
#include "ZentrelCore/Placer/PlacerSteps.h"

#include "CommonCore/Suite/Suite.h"

#include <cstdio>

namespace ulv::zentrel {

namespace PlacerWait {

double patience(bool newWindow) { return newWindow ? 5 : 12; }
bool showsHidden(bool stillHidden, double waited) { return stillHidden && waited > hidden; }
bool givesUp(double waited, bool newWindow) { return waited > patience(newWindow); }
bool hasWindowsToMake(bool regularApp) { return regularApp; }

}  // namespace PlacerWait

namespace Landings {

Landing of(const Rect& reached, const Rect& askedInto) {
    if (std::abs(reached.width() - askedInto.width()) > sizeGive || std::abs(reached.height() - askedInto.height()) > sizeGive)
        return Landing::keepsItsSize;
    if (std::abs(reached.minX() - askedInto.minX()) > placeGive || std::abs(reached.minY() - askedInto.minY()) > placeGive)
        return Landing::notInPlace;
    return Landing::inTheBox;
}

}  // namespace Landings

std::string describe(const Rect& rect) {
    char text[160];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0f \u00D7 %.0f", rect.minX(), rect.minY(), rect.width(), rect.height());
    return text;
}

namespace PlacerNotes {

std::string appQuitBefore() { return "the app quit before showing a window"; }
std::string appQuitAfter() { return "the app quit just after its window was placed"; }
std::string placedAgain(const Rect& frame) { return "placed again after the app moved it: " + describe(frame); }
std::string placedAgainAfterSettingBack(const Rect& frame) {
    return "placed again after the app set its window back as it was: " + describe(frame);
}
std::string menuBarApp() { return "a menu bar app, with no window to put in the box: it is running"; }
std::string madeNoWindowWhileHidden(const std::string& appName) {
    return appName + " made no window while hidden; showing it and placing the window when it appears";
}
std::string noWindowWithin(bool newWindow) {
    return "no window appeared within " + std::to_string(static_cast<int>(PlacerWait::patience(newWindow))) +
           " s; its window is left where the app puts it";
}
std::string openedAsTab(const std::string& appName) {
    return appName + " opened the new window as a tab; moved it out into its own window";
}
std::string tabNotMovedOut() {
    return "opened the new window as a tab and it could not be moved out; the window it is in is left where it was";
}
std::string wouldNotMove() { return "the window could not be moved into the box"; }
std::string stoppedWaiting() { return std::string(Suite::name(Suite::App::zentrel)) + " stopped waiting for its window"; }

}  // namespace PlacerNotes

}  // namespace ulv::zentrel
