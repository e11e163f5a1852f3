// Why a box did not get its window, what the notice in the box says about it, and where the notice
// stands.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <array>
#include <string>
#include <string_view>

namespace ulv::zentrel {

enum class BoxFailure {
    noCommand,           // the running app's menus have no New Window command
    commandUnavailable,  // the New Window command exists but cannot be chosen now
    notAnswering,        // the running app did not answer
    noWindowInTime,      // no window appeared in time
    couldNotOpen,        // the app could not be started
    waitedForAnother,    // the box waited behind an earlier box for the same app, and that one failed
    noFrontWindow,       // the active app has no window that can be moved here
    wouldNotMove,        // the window did not move into the box
    appQuit,             // the app quit before a window appeared
    tabNotMovedOut,      // the app opened a tab that could not be moved into a window of its own
    frontNotAnswering,   // the active app did not answer when asked for its front window
    ownWindowInFront,    // the front window is the launch box's own
};

inline constexpr std::array<BoxFailure, 12> allBoxFailures{
    BoxFailure::noCommand,     BoxFailure::commandUnavailable, BoxFailure::notAnswering,  BoxFailure::noWindowInTime,
    BoxFailure::couldNotOpen,  BoxFailure::waitedForAnother,   BoxFailure::noFrontWindow, BoxFailure::wouldNotMove,
    BoxFailure::appQuit,       BoxFailure::tabNotMovedOut,     BoxFailure::frontNotAnswering,
    BoxFailure::ownWindowInFront,
};

namespace BoxNoticeText {

// The name of an app that has none.
inline constexpr std::string_view unnamed = "The app";

// The notice's bold line. `app` is the app's name, or `unnamed`, which reads "the app" inside a sentence.
std::string title(std::string_view app, BoxFailure failure);
// The notice's sentence under the title.
std::string reason(BoxFailure failure);

}  // namespace BoxNoticeText

namespace BoxNoticeSize {

inline constexpr double margin = 26;      // around the words
inline constexpr double spacing = 6;      // between the title and the reason
inline constexpr double leastWidth = 280;

// The notice's frame: at least the box, centred on it, large enough for the words, and kept within
// `within` (its top-left corner when it is larger). Top-left coordinates.
Rect frame(const Rect& box, double wordsHeight, const Rect& within);

}  // namespace BoxNoticeSize

}  // namespace ulv::zentrel
