// What a press on a title bar or a strip decides, against a made-up desktop: strips with their
// buttons, one of this app's windows, another app's windows on and off layer 0, a board of the app
// that rolls its own windows, a strip not yet said, and an overlay over a window.
#include "ShadingKit/Click/ClickDecision.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ulv {
namespace {

using Action = ClickActionOf<std::string>;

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

// The strip's close, minimize, zoom and chevron buttons, in its own coordinates.
const std::vector<Rect> stripButtons = {Rect(4, 2, 20, 20), Rect(24, 2, 20, 20), Rect(44, 2, 20, 20),
                                        Rect(70, 2, 20, 20)};

struct World {
    ClickPlace place = ClickPlace::titleBar;
    bool boardRollButton = true;             // Accessibility finds the board's roll button
    std::set<std::uint32_t> titleBars{700, 800};  // windows whose title band gives their element
    std::vector<std::string> calls;
    std::vector<std::string> lines;
    int forgot = 0;

    ClickDesk<std::string> desk() {
        ClickDesk<std::string> d;
        d.stripFrames = [this] {
            calls.push_back("stripFrames");
            return std::vector<Rect>{Rect(100, 100, 300, 24)};
        };
        d.controls = [](std::int64_t strip) -> std::optional<std::vector<Rect>> {
            if (strip == 500) return stripButtons;
            return std::nullopt;
        };
        d.place = [this] { return place; };
        d.forgetPressedStrip = [this] { ++forgot; };
        d.listed = [this] {
            calls.push_back("listed");
            return desktop;
        };
        d.ownPID = own;
        d.isOverlay = [](std::uint32_t w) { return w == 660; };
        d.rollingWindow = [](std::int32_t pid) -> std::optional<Suite::RollingWindow> {
            if (pid == boards) return Suite::board();
            return std::nullopt;
        };
        d.rollButton = [this](Point, std::int32_t pid, const Suite::RollingWindow& of, bool) -> std::optional<std::string> {
            calls.push_back("rollButton");
            EXPECT_EQ(pid, boards);
            EXPECT_EQ(of, Suite::board());
            if (!boardRollButton) return std::nullopt;
            return std::string("roll button");
        };
        d.titleBar = [this](const ListedWindow& w, Point, ClickPlace) -> std::optional<std::string> {
            calls.push_back("titleBar " + std::to_string(w.number));
            if (!titleBars.contains(w.number)) return std::nullopt;
            return "window " + std::to_string(w.number);
        };
        d.testLog = [this](const std::string& line) { lines.push_back(line); };
        return d;
    }
};

struct ClickCase {
    const char* name;
    Point at;
    bool canShade;
    std::optional<Action> action;
    ClickPlace place = ClickPlace::titleBar;
    bool boardRollButton = true;
};

TEST(ClickDecision, WhatAPressMeansOnEachPartOfTheDesktop) {
    const std::vector<ClickCase> cases = {
        {"a trigger click on a strip, off its buttons", {300, 110}, true, Action::unshade(500)},
        {"a plain double-click on a strip", {300, 110}, false, Action::unshade(500)},
        {"within 2 points of a strip, a plain double-click is looked at, but nothing is there", {300, 125.5}, false,
         std::nullopt},
        {"on the strip's close button", {110, 110}, true, std::nullopt},
        {"on its chevron", {180, 105}, true, std::nullopt},
        {"1 point beside the chevron", {191, 105}, true, Action::unshade(500)},
        {"this app's window in its title band, clear of its buttons", {700, 110}, true, Action::toggleOwn(600)},
        {"this app's window over its buttons", {670, 110}, true, std::nullopt},
        {"this app's window over its buttons, anywhere", {670, 110}, true, Action::toggleOwn(600), ClickPlace::anywhere},
        {"this app's window below its title band", {800, 200}, true, std::nullopt},
        {"this app's window below its title band, anywhere", {800, 200}, true, Action::toggleOwn(600),
         ClickPlace::anywhere},
        {"a strip made since the strips were said: swallowed, and nothing to toggle", {1200, 110}, true,
         Action::toggleOwn(650)},
        {"a plain double-click on a strip not yet said", {1200, 110}, false, std::nullopt},
        {"another app's title bar", {500, 310}, true, Action::toggle("window 700")},
        {"another app's window through the overlay above it", {710, 360}, true, Action::toggle("window 700")},
        {"another app's palette", {1150, 510}, true, std::nullopt},
        {"a board within its strip height: its own roll button", {300, 825}, true, Action::press("roll button")},
        {"a board whose roll button is not found: its title bar", {300, 825}, true, Action::toggle("window 800"),
         ClickPlace::titleBar, false},
        {"a board below its strip height", {300, 835}, true, Action::toggle("window 800")},
        {"a board anywhere on it, anywhere", {300, 1000}, true, Action::press("roll button"), ClickPlace::anywhere},
        {"a plain double-click on a title bar", {500, 310}, false, std::nullopt},
        {"the bare desktop", {1500, 900}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        World world;
        world.place = c.place;
        world.boardRollButton = c.boardRollButton;
        EXPECT_EQ(decideClick(c.at, std::nullopt, c.canShade, world.desk()), c.action) << c.name;
    }
}

TEST(ClickDecision, AnOrdinaryClickAwayFromStripsReadsOnlyTheStripFrames) {
    World world;
    EXPECT_EQ(decideClick(Point{500, 500}, 700u, false, world.desk()), std::nullopt);
    EXPECT_EQ(world.calls, std::vector<std::string>{"stripFrames"});
    EXPECT_EQ(world.forgot, 0);
    EXPECT_TRUE(world.lines.empty());
}

TEST(ClickDecision, EveryLookUnderThePointerForgetsThePressedStripAndSaysWhatItFound) {
    World world;
    EXPECT_EQ(decideClick(Point{500.4, 310.6}, 700u, true, world.desk()), Action::toggle("window 700"));
    EXPECT_EQ(world.forgot, 1);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"listed", "titleBar 700"})) << "a trigger click reads no strip frames";
    EXPECT_EQ(world.lines,
              std::vector<std::string>{"test: a click at (500, 311), hit 700, canShade true: window 700 of process 77 at layer 0"});

    World nearStrip;
    EXPECT_EQ(decideClick(Point{300, 110}, 500u, false, nearStrip.desk()), Action::unshade(500));
    EXPECT_EQ(nearStrip.forgot, 1);
    EXPECT_EQ(nearStrip.lines, std::vector<std::string>{"test: a click at (300, 110), hit 500, canShade false: own window 500 at layer 0"});
}

TEST(ClickDecision, TheWindowTheEventNamesIsWhereTheSearchBegins) {
    // The event names window 700 under the overlay's point; the search starts there, past the overlay
    // and the strips in front.
    World world;
    EXPECT_EQ(decideClick(Point{710, 360}, 700u, true, world.desk()), Action::toggle("window 700"));
    // A window of a floating layer named by the event: nothing, however much lies below it.
    World palette;
    EXPECT_EQ(decideClick(Point{1150, 510}, 710u, true, palette.desk()), std::nullopt);
    EXPECT_EQ(palette.calls, std::vector<std::string>{"listed"});
}

}  // namespace
}  // namespace ulv
