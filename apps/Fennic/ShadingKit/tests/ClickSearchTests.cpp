// What the search under a press finds on a made-up desktop: strips, one of this app's windows,
// another app's windows on and off layer 0, a board of the app that rolls its own windows, a strip
// not yet said, and an overlay over a window; and the test builds' line of what it found.
#include "ShadingKit/Click/ClickSearch.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using ShadeClick::Under;

constexpr std::int32_t own = 100, other = 77, boards = 88;

// The desktop, front to back.
const std::vector<ListedWindow> desktop = {
    ListedWindow(660, own, 0, Rect(700, 350, 60, 60), 1, true),       // an overlay over window 700
    ListedWindow(500, own, 0, Rect(100, 100, 300, 24), 1, true),      // a strip, said
    ListedWindow(650, own, 0, Rect(1100, 100, 300, 24), 1, true),     // a strip made since the last saying
    ListedWindow(600, own, 0, Rect(600, 100, 400, 150), 1, true),     // this app's settings window
    ListedWindow(710, other, 3, Rect(1100, 500, 100, 100), 1, true),  // another app's palette
    ListedWindow(800, boards, 3, Rect(100, 800, 400, 300), 1, true),  // a board, on a floating layer
    ListedWindow(700, other, 0, Rect(100, 300, 800, 400), 1, true),   // another app's window
};

Under search(Point at, std::optional<std::uint32_t> hit) {
    return ClickSearch::under(
        at, hit, desktop, own, [](std::uint32_t w) { return w == 660; }, [](std::int32_t pid) { return pid == boards; });
}

struct SearchCase {
    const char* name;
    Point at;
    std::optional<std::uint32_t> hit;
    Under under;
};

TEST(ClickSearch, FindsTheWindowUnderEachPartOfTheDesktop) {
    const SearchCase cases[] = {
        {"a strip", {300, 110}, std::nullopt, Under::own(desktop[1])},
        {"a strip not yet said", {1200, 110}, std::nullopt, Under::own(desktop[2])},
        {"this app's window", {700, 110}, std::nullopt, Under::own(desktop[3])},
        {"within 2 points of a strip, nothing", {300, 125.5}, std::nullopt, Under::nothing()},
        {"another app's window", {500, 310}, std::nullopt, Under::window(desktop[6])},
        {"another app's window through the overlay above it", {710, 360}, std::nullopt, Under::window(desktop[6])},
        {"another app's palette", {1150, 510}, std::nullopt, Under::window(desktop[4])},
        {"a board", {300, 825}, std::nullopt, Under::window(desktop[5])},
        {"the bare desktop", {1500, 900}, std::nullopt, Under::nothing()},
        // The event names window 700 under the overlay's point; the search starts there, past the
        // overlay and the strips in front.
        {"the window the event names is where the search begins", {710, 360}, 700u, Under::window(desktop[6])},
        {"a window of a floating layer named by the event", {1150, 510}, 710u, Under::window(desktop[4])},
        {"a strip named by the event", {300, 110}, 500u, Under::own(desktop[1])},
    };
    for (const auto& c : cases) EXPECT_EQ(search(c.at, c.hit), c.under) << c.name;
}

TEST(ClickSearch, TheTestLineSaysWhereTheClickWasAndWhatItFound) {
    EXPECT_EQ(ClickSearch::testLine(Point{500.4, 310.6}, 700u, true, search(Point{500.4, 310.6}, 700u)),
              "test: a click at (500, 311), hit 700, canShade true: window 700 of process 77 at layer 0");
    EXPECT_EQ(ClickSearch::testLine(Point{300, 110}, 500u, false, search(Point{300, 110}, 500u)),
              "test: a click at (300, 110), hit 500, canShade false: own window 500 at layer 0");
    EXPECT_EQ(ClickSearch::testLine(Point{1500, 900}, std::nullopt, true, Under::nothing()),
              "test: a click at (1500, 900), hit none, canShade true: nothing");
}

}  // namespace
}  // namespace ulv
