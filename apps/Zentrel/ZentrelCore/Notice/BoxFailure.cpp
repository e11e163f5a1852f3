// The notice's words: straight apostrophes, and the system named as the one this suite runs on.
#include "ZentrelCore/Notice/BoxFailure.h"

#include "CommonCore/Suite/Suite.h"

#include <algorithm>

namespace ulv::zentrel {

namespace BoxNoticeText {

namespace {

// The name inside a sentence: "The app" reads "the app" there.
std::string inSentence(std::string_view app) { return app == unnamed ? std::string("the app") : std::string(app); }

std::string displayName() { return std::string(Suite::name(Suite::App::zentrel)); }

}  // namespace

std::string title(std::string_view app, BoxFailure failure) {
    switch (failure) {
        case BoxFailure::noCommand:
        case BoxFailure::commandUnavailable:
        case BoxFailure::notAnswering:
        case BoxFailure::waitedForAnother:
        case BoxFailure::tabNotMovedOut:
            return "Couldn't open a new window for " + inSentence(app) + ".";
        case BoxFailure::noWindowInTime:
        case BoxFailure::appQuit:
            return "Couldn't place the window for " + inSentence(app) + " here.";
        case BoxFailure::couldNotOpen:
            return std::string(app) + " couldn't be opened.";
        case BoxFailure::wouldNotMove:
        case BoxFailure::frontNotAnswering:
            return "Couldn't move the window for " + inSentence(app) + " here.";
        case BoxFailure::noFrontWindow:
        case BoxFailure::ownWindowInFront:
            return "There's no window to move here.";
    }
    return {};
}

std::string reason(BoxFailure failure) {
    switch (failure) {
        case BoxFailure::noCommand: return displayName() + " couldn't find New Window in the app's menus. Nothing moved.";
        case BoxFailure::commandUnavailable:
            return "New Window is unavailable. If the app has an open dialog, close it and try again.";
        case BoxFailure::notAnswering: return "The app isn't responding. Nothing moved.";
        case BoxFailure::noWindowInTime: return "No window appeared in time.";
        case BoxFailure::couldNotOpen: return "Linux couldn't start it.";
        case BoxFailure::waitedForAnother: return "The app couldn't open a window for the previous box. Try again.";
        case BoxFailure::noFrontWindow: return "The active app has no movable window on this desktop.";
        case BoxFailure::wouldNotMove: return "The window wouldn't move into the box.";
        case BoxFailure::appQuit: return "The app quit before a window appeared.";
        case BoxFailure::tabNotMovedOut: return "The app opened a tab that couldn't be moved into its own window.";
        case BoxFailure::frontNotAnswering: return "The app isn't responding.";
        case BoxFailure::ownWindowInFront:
            return "The active window belongs to " + displayName() + ". Choose a window in another app.";
    }
    return {};
}

}  // namespace BoxNoticeText

namespace BoxNoticeSize {

namespace {

// The start of an extent of `length` centred at `centre`, kept between `low` and `high`; `low` wins.
double kept(double centre, double length, double low, double high) {
    return std::max(std::min(centre - length / 2, high - length), low);
}

}  // namespace

Rect frame(const Rect& box, double wordsHeight, const Rect& within) {
    const double width = std::max(box.width(), leastWidth);
    const double height = std::max(box.height(), wordsHeight + 2 * margin);
    const double centreX = box.minX() + box.width() / 2;
    const double centreY = box.minY() + box.height() / 2;
    return Rect(kept(centreX, width, within.minX(), within.maxX()), kept(centreY, height, within.minY(), within.maxY()),
                width, height);
}

}  // namespace BoxNoticeSize

}  // namespace ulv::zentrel
