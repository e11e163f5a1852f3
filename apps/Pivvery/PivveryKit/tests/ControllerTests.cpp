// The pointer controller over stand-in seams: a clock the test moves, a pointer it places, screens it
// lists, overlays that record what they are asked, and the input watch, looks, ticks and screen
// notices in the test's hands.
#include "PivveryKit/Controller/Controller.h"

#include "PivveryCore/Rules/Hex.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::pivvery {
namespace {

struct RecordingOverlay final : PointerOverlay {
    explicit RecordingOverlay(std::vector<std::string>& calls, int screen) : calls(calls), screen(screen) {}
    void close() override { say("close"); }
    void applySettings() override { say("apply"); }
    void moveHighlight(Point to) override { say("move " + std::to_string(int(to.x)) + "," + std::to_string(int(to.y))); }
    void setHighlightShown(bool shown, bool instantly) override {
        say(std::string(shown ? "shown" : "hidden") + (instantly ? " at once" : ""));
    }
    void ripple(const Colour& colour, Point) override { say("ripple " + Hex::text(colour)); }
    void say(const std::string& what) { calls.push_back(std::to_string(screen) + ": " + what); }
    std::vector<std::string>& calls;
    int screen;
};

class Stage {
public:
    explicit Stage(MemoryStore::Values values = {}) : store(std::move(values)) {}

    Controller& make() {
        controller = std::make_unique<Controller>(store, [this](Settings&) {
            ControllerSeams s;
            s.now = [this] { return now; };
            s.pointer = [this] { return pointer; };
            s.screens = [this] { return screens; };
            s.makeOverlays = [this] {
                ControllerSeams::Overlays made;
                for (std::size_t i = 0; i < screens.size(); ++i)
                    made.push_back(std::make_shared<RecordingOverlay>(calls, static_cast<int>(i)));
                ++builds;
                return made;
            };
            s.watchInput = [this](std::function<void(ControllerSeams::Motion)> m, std::function<void(bool)> c,
                                  std::function<void(bool)> n) {
                moved = m;
                clicked = c;
                menus = n;
                ++watches;
                return [this] {
                    moved = nullptr;
                    clicked = nullptr;
                    menus = nullptr;
                };
            };
            s.lookAt = [this](std::optional<double> at, std::function<void()> action) {
                look = at;
                lookAction = at ? std::move(action) : nullptr;
            };
            s.every = [this](double interval, std::function<void()> action) {
                tickEvery = interval;
                tick = std::move(action);
                return [this] { tick = nullptr; };
            };
            s.onScreensChange = [this](std::function<void()> action) { screensChanged = std::move(action); };
            s.onCompositorChange = [this](std::function<void()> action) { compositorChanged = std::move(action); };
            return s;
        });
        controller->tellTour = [this](const std::string& what, Point) { told.push_back(what); };
        controller->start();
        return *controller;
    }
    // Moves the pointer (or leaves it) and reports one mouse movement whose deltas would move it.
    void move(Point to) {
        pointer = to;
        moved({true, true});
    }

    MemoryStore store;
    double now = 100;
    Point pointer{500, 400};
    std::vector<Rect> screens{Rect(0, 0, 1920, 1080)};
    std::vector<std::string> calls;
    std::vector<std::string> told;
    int builds = 0;
    int watches = 0;
    std::function<void(ControllerSeams::Motion)> moved;
    std::function<void(bool)> clicked, menus;
    std::optional<double> look;
    std::function<void()> lookAction;
    std::function<void()> tick;
    double tickEvery = 0;
    std::function<void()> screensChanged;
    std::function<void()> compositorChanged;
    std::unique_ptr<Controller> controller;
};

struct OverlaysCase {
    const char* what;
    MemoryStore::Values values;
    std::size_t screens;
    std::size_t overlays;
    bool watching;
};

void PrintTo(const OverlaysCase& c, std::ostream* os) { *os << c.what; }

class ControllerOverlays : public testing::TestWithParam<OverlaysCase> {};

TEST_P(ControllerOverlays, OneOverlayPerScreenWhileItDrawsAndNoneWithNoWatchOtherwise) {
    Stage stage(GetParam().values);
    stage.screens.assign(GetParam().screens, Rect(0, 0, 800, 600));
    for (std::size_t i = 0; i < stage.screens.size(); ++i) stage.screens[i].origin.x = 800.0 * static_cast<double>(i);
    Controller& c = stage.make();
    EXPECT_EQ(c.overlays().size(), GetParam().overlays);
    EXPECT_EQ(c.isWatching(), GetParam().watching);
    EXPECT_EQ(stage.moved != nullptr, GetParam().watching);
    if (!GetParam().watching) {
        EXPECT_FALSE(stage.look) << "no timer either";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerOverlays,
    testing::Values(OverlaysCase{"one screen", {}, 1, 1, true}, OverlaysCase{"two screens", {}, 2, 2, true},
                    OverlaysCase{"no screen: nothing drawn, input still watched", {}, 0, 0, true},
                    OverlaysCase{"the app off", {{"enabled", Plist(false)}}, 2, 0, false},
                    OverlaysCase{"highlight and clicks off", {{"highlightOn", Plist(false)}, {"clicksOn", Plist(false)}}, 2, 0, false},
                    OverlaysCase{"only clicks", {{"highlightOn", Plist(false)}}, 2, 2, true},
                    OverlaysCase{"only the highlight", {{"clicksOn", Plist(false)}}, 2, 2, true}));

TEST(Controller, TurningTheHighlightOnBuildsTheOverlaysAndTheWatchAndOffTakesEverythingAway) {
    Stage stage({{"highlightOn", Plist(false)}, {"clicksOn", Plist(false)}});
    stage.screens = {Rect(0, 0, 800, 600), Rect(800, 0, 800, 600)};
    Controller& c = stage.make();
    int changes = 0;
    c.onSettingsChanged = [&] { ++changes; };
    c.settings().setHighlightOn(true);
    EXPECT_EQ(c.overlays().size(), 2u);
    EXPECT_TRUE(c.isWatching());
    EXPECT_TRUE(stage.look) << "a fading highlight looks again";
    stage.menus(true);
    EXPECT_TRUE(stage.tick);
    c.setOn(false);
    EXPECT_TRUE(c.overlays().empty());
    EXPECT_FALSE(c.isWatching() || stage.moved || stage.tick || stage.look);
    EXPECT_EQ(c.menusOpen(), 0);
    EXPECT_EQ(changes, 2);
}

struct ClickCase {
    const char* what;
    MemoryStore::Values values;
    bool left;
    std::vector<std::string> calls;  // on the one screen, after the click
    std::vector<std::string> told;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

class ControllerClicks : public testing::TestWithParam<ClickCase> {};

TEST_P(ControllerClicks, AClickRipplesInItsButtonsColourOrOnlyBringsTheHighlightBack) {
    Stage stage(GetParam().values);
    stage.make();
    stage.calls.clear();
    stage.pointer = {600, 300};
    stage.clicked(GetParam().left);
    EXPECT_EQ(stage.calls, GetParam().calls);
    EXPECT_EQ(stage.told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerClicks,
    testing::Values(
        ClickCase{"left", {}, true, {"0: move 600,300", "0: shown", "0: ripple 0A84FF"}, {"clicked"}},
        ClickCase{"right or middle", {}, false, {"0: move 600,300", "0: shown", "0: ripple FF453A"}, {"clicked"}},
        ClickCase{"colours of the user's", {{"leftClickColour", Plist("112233")}, {"rightClickColour", Plist("445566")}}, false,
                  {"0: move 600,300", "0: shown", "0: ripple 445566"}, {"clicked"}},
        ClickCase{"clicks off", {{"clicksOn", Plist(false)}}, true, {"0: move 600,300", "0: shown"}, {}}));

TEST(Controller, ThreeMovesInPlaceHoldThePointerOnceAndTheNextRealMoveLetsItGoOnce) {
    test::LogFile logFile{Log::setFile};
    Stage stage;
    stage.make();
    const std::string held = "the pointer is held by an app (the mouse moves, the pointer does not): clicks are not shown";
    const std::string free = "the pointer moves again: clicks are shown";
    const auto times = [&](const std::string& line) {
        const std::string all = logFile.text();
        std::size_t n = 0;
        for (auto at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) ++n;
        return n;
    };
    stage.move({700, 500});
    for (int i = 0; i < 5; ++i) stage.move({700, 500});
    EXPECT_EQ(times(held), 1u);
    stage.calls.clear();
    stage.clicked(true);
    EXPECT_TRUE(stage.calls.empty()) << "a click while held shows nothing";
    stage.move({710, 500});
    stage.move({720, 500});
    EXPECT_EQ(times(free), 1u);
    EXPECT_EQ(times(held), 1u);
    stage.calls.clear();
    stage.clicked(true);
    EXPECT_EQ(stage.calls.back(), "0: ripple 0A84FF");
    // At a screen's edge the pointer stops against it: that is no hold.
    for (int i = 0; i < 5; ++i) stage.move({0, 500});
    EXPECT_EQ(times(held), 1u);
    EXPECT_EQ(std::count(stage.told.begin(), stage.told.end(), "pointer-moved"), 13) << "every mouse movement";
}

// What a batch of the mouse's reports says, and where the pointer is after it.
struct BatchCase {
    const char* what;
    ControllerSeams::Motion motion;
    bool held;         // after three such batches in a row with the pointer where it was
    int toldMoved;     // how often the tour heard of a movement
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.what; }

class ControllerBatches : public testing::TestWithParam<BatchCase> {};

TEST_P(ControllerBatches, APointerIsHeldOnlyWhenItStaysWhileTheDeltasWouldMoveIt) {
    Stage stage;
    stage.make();
    stage.move({700, 500});
    stage.told.clear();
    for (int i = 0; i < 3; ++i) stage.moved(GetParam().motion);
    EXPECT_EQ(stage.controller->movement().isHeld(), GetParam().held);
    EXPECT_EQ(int(stage.told.size()), GetParam().toldMoved);
    stage.calls.clear();
    stage.clicked(true);
    EXPECT_EQ(!stage.calls.empty() && stage.calls.back() == "0: ripple 0A84FF", !GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerBatches,
                         testing::Values(BatchCase{"a jiggle that ends where it began", {true, false}, false, 3},
                                         BatchCase{"deltas that would move it", {true, true}, true, 3},
                                         BatchCase{"no delta on x or y (a smooth scroll)", {false, false}, false, 0}));

TEST(Controller, ACompositorComingOrGoingRebuildsTheOverlaysAsANewScreenDoesThoughTheFramesAreTheSame) {
    Stage stage;
    stage.make();
    ASSERT_EQ(stage.builds, 1);
    ASSERT_TRUE(stage.compositorChanged);
    stage.calls.clear();
    stage.pointer = {300, 200};
    stage.compositorChanged();
    EXPECT_EQ(stage.builds, 2);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: close", "0: apply", "0: move 300,200", "0: shown at once"}));
    EXPECT_TRUE(stage.look) << "the fade looked for again";
    EXPECT_EQ(stage.watches, 1) << "the watch goes on as it was";

    stage.controller->setOn(false);
    stage.calls.clear();
    stage.compositorChanged();
    EXPECT_EQ(stage.builds, 2) << "nothing made while off";
    EXPECT_TRUE(stage.calls.empty());
}

TEST(Controller, WithTheHighlightOffMovesOnlyTellWhetherThePointerIsHeld) {
    Stage stage({{"highlightOn", Plist(false)}});
    stage.make();
    stage.calls.clear();
    stage.move({10, 10});
    stage.move({20, 20});
    EXPECT_TRUE(stage.calls.empty());
    stage.clicked(true);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: move 20,20", "0: hidden", "0: ripple 0A84FF"}));
}

TEST(Controller, APointerAtRestFadesAtItsLookAndThenAsksForNoTimer) {
    Stage stage;
    Controller& c = stage.make();
    stage.move({800, 450});
    ASSERT_TRUE(stage.look);
    EXPECT_NEAR(*stage.look, stage.now + 2.5 + Movement::lookMargin, 1e-9);
    stage.calls.clear();
    stage.now = *stage.look;
    const auto action = stage.lookAction;
    action();
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: hidden"}));
    stage.look.reset();
    stage.calls.clear();
    // Resting on: nothing happens and nothing is asked for until the pointer moves.
    stage.now += 60;
    EXPECT_FALSE(stage.look);
    EXPECT_TRUE(stage.calls.empty());
    stage.move({801, 450});
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: move 801,450", "0: shown"}));
    EXPECT_TRUE(stage.look);
    // Not fading while still: no look at all.
    c.settings().setHideWhenStill(false);
    EXPECT_FALSE(stage.look);
}

struct MenusCase {
    const char* what;
    std::vector<bool> opens;  // true: a menu begins tracking, false: one ends
    int open;
    bool ticks;
};

void PrintTo(const MenusCase& c, std::ostream* os) { *os << c.what; }

class ControllerMenus : public testing::TestWithParam<MenusCase> {};

TEST_P(ControllerMenus, TheMenuCountNeverGoesBelowNoneAndTheTickRunsWhileAnyIsOpen) {
    Stage stage;
    Controller& c = stage.make();
    for (bool open : GetParam().opens) stage.menus(open);
    EXPECT_EQ(c.menusOpen(), GetParam().open);
    EXPECT_EQ(stage.tick != nullptr, GetParam().ticks);
    EXPECT_EQ(c.ticks(), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerMenus,
                         testing::Values(MenusCase{"a stray end", {false}, 0, false},
                                         MenusCase{"two stray ends, then one opens", {false, false, true}, 1, true},
                                         MenusCase{"nested", {true, true, false}, 1, true},
                                         MenusCase{"nested, all closed", {true, true, false, false}, 0, false},
                                         MenusCase{"closed once too often", {true, false, false}, 0, false}));

TEST(Controller, TheMenuTickFollowsThePointerWithoutTellingTheTour) {
    Stage stage;
    stage.make();
    stage.menus(true);
    ASSERT_TRUE(stage.tick);
    EXPECT_DOUBLE_EQ(stage.tickEvery, 0.05);
    stage.calls.clear();
    stage.pointer = {50, 60};
    stage.tick();
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: move 50,60", "0: shown"}));
    EXPECT_TRUE(stage.told.empty());
}

TEST(Controller, AScreenChangeWithTheSameFramesDoesNothingAndANewScreenRebuildsShownAtOnce) {
    Stage stage;
    stage.make();
    ASSERT_EQ(stage.builds, 1);
    stage.calls.clear();
    stage.screensChanged();
    EXPECT_EQ(stage.builds, 1);
    EXPECT_TRUE(stage.calls.empty());

    stage.screens.push_back(Rect(1920, 0, 1280, 1024));
    stage.pointer = {2000, 100};
    stage.screensChanged();
    EXPECT_EQ(stage.builds, 2);
    EXPECT_EQ(stage.controller->overlays().size(), 2u);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"0: close", "0: apply", "1: apply", "0: move 2000,100", "1: move 2000,100",
                                                     "0: shown at once", "1: shown at once"}));
    EXPECT_EQ(stage.watches, 1) << "the watch goes on as it was";
}

}  // namespace
}  // namespace ulv::pivvery
