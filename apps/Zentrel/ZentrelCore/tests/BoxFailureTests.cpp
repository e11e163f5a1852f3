// What a box that did not get its window says, and where the notice stands.
#include "ZentrelCore/Notice/BoxFailure.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <set>

namespace ulv::zentrel {
namespace {

TEST(BoxNoticeText, EveryFailureHasItsTitleAndReason) {
    struct Row {
        BoxFailure failure;
        std::string title, unnamedTitle, reason;
    };
    const Row table[] = {
        {BoxFailure::noCommand, "Couldn't open a new window for Paintbox.", "Couldn't open a new window for the app.",
         "Brellide couldn't find New Window in the app's menus. Nothing moved."},
        {BoxFailure::commandUnavailable, "Couldn't open a new window for Paintbox.", "Couldn't open a new window for the app.",
         "New Window is unavailable. If the app has an open dialog, close it and try again."},
        {BoxFailure::notAnswering, "Couldn't open a new window for Paintbox.", "Couldn't open a new window for the app.",
         "The app isn't responding. Nothing moved."},
        {BoxFailure::noWindowInTime, "Couldn't place the window for Paintbox here.",
         "Couldn't place the window for the app here.", "No window appeared in time."},
        {BoxFailure::couldNotOpen, "Paintbox couldn't be opened.", "The app couldn't be opened.", "Linux couldn't start it."},
        {BoxFailure::waitedForAnother, "Couldn't open a new window for Paintbox.", "Couldn't open a new window for the app.",
         "The app couldn't open a window for the previous box. Try again."},
        {BoxFailure::noFrontWindow, "There's no window to move here.", "There's no window to move here.",
         "The active app has no movable window on this desktop."},
        {BoxFailure::wouldNotMove, "Couldn't move the window for Paintbox here.", "Couldn't move the window for the app here.",
         "The window wouldn't move into the box."},
        {BoxFailure::appQuit, "Couldn't place the window for Paintbox here.", "Couldn't place the window for the app here.",
         "The app quit before a window appeared."},
        {BoxFailure::tabNotMovedOut, "Couldn't open a new window for Paintbox.", "Couldn't open a new window for the app.",
         "The app opened a tab that couldn't be moved into its own window."},
        {BoxFailure::frontNotAnswering, "Couldn't move the window for Paintbox here.",
         "Couldn't move the window for the app here.", "The app isn't responding."},
        {BoxFailure::ownWindowInFront, "There's no window to move here.", "There's no window to move here.",
         "The active window belongs to Brellide. Choose a window in another app."},
    };
    std::set<BoxFailure> covered;
    for (const auto& row : table) {
        SCOPED_TRACE(row.title);
        covered.insert(row.failure);
        EXPECT_EQ(BoxNoticeText::title("Paintbox", row.failure), row.title);
        EXPECT_EQ(BoxNoticeText::title(BoxNoticeText::unnamed, row.failure), row.unnamedTitle);
        EXPECT_EQ(BoxNoticeText::reason(row.failure), row.reason);
    }
    EXPECT_EQ(covered, std::set<BoxFailure>(allBoxFailures.begin(), allBoxFailures.end()));
}

TEST(BoxNoticeText, OnlyTheNameTheAppIsLowerCasedInASentence) {
    EXPECT_EQ(BoxNoticeText::title("the app", BoxFailure::couldNotOpen), "the app couldn't be opened.");
    EXPECT_EQ(BoxNoticeText::title("The App Store", BoxFailure::appQuit), "Couldn't place the window for The App Store here.");
}

TEST(BoxNoticeSize, TheNoticeCoversTheBoxAndStaysOnTheScreen) {
    const Rect visible(0, 25, 1440, 875);
    struct Row {
        const char* name;
        Rect box;
        double wordsHeight;
        Rect within;
        Rect frame;
    };
    const Row table[] = {
        {"a small box, short words", Rect(600, 400, 200, 80), 20, visible, Rect(560, 400, 280, 80)},
        {"a small box, taller words", Rect(600, 400, 200, 80), 60, visible, Rect(560, 384, 280, 112)},
        {"a box larger than the words", Rect(100, 100, 800, 500), 60, visible, Rect(100, 100, 800, 500)},
        {"a narrow box at the right edge", Rect(1300, 400, 140, 200), 40, visible, Rect(1160, 400, 280, 200)},
        {"a box at the top", Rect(600, 25, 200, 40), 40, visible, Rect(560, 25, 280, 92)},
        {"wider than the screen", Rect(10, 300, 200, 200), 40, Rect(0, 0, 250, 900), Rect(0, 300, 280, 200)},
        {"no screen: within the box itself", Rect(600, 400, 200, 80), 20, Rect(600, 400, 200, 80),
         Rect(600, 400, 280, 80)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BoxNoticeSize::frame(row.box, row.wordsHeight, row.within), row.frame);
    }
}

}  // namespace
}  // namespace ulv::zentrel
