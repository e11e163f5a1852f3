// The window source's rules: which windows are ordinary and whose are listed, sight on the
// displays, window states, rolled-up windows in their strips' places, the close judgement and quitting.
#include "OrrelanCore/Rules/WindowSourceRules.h"

#include "CommonCore/Suite/Suite.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {
namespace {

using BoardHidingNotice::Hidden;
using WindowSourceRules::CloseLook;
using WindowSourceRules::Owner;
using WindowSourceRules::Sight;
using WindowSourceRules::StripPlace;

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

TEST(WindowSourceRules, ownerByTheSuiteAppWhateverItsFlavor) {
    struct Case { Suite::App app; Owner owner; };
    for (const Case c : {Case{Suite::App::gorrish, Owner::settingsOnly}, Case{Suite::App::zentrel, Owner::anyone},
                         Case{Suite::App::orrelan, Owner::never}, Case{Suite::App::kestley, Owner::settingsOnly},
                         Case{Suite::App::fennic, Owner::settingsOnly}, Case{Suite::App::pivvery, Owner::anyone},
                         Case{Suite::App::halvane, Owner::anyone}, Case{Suite::App::hub, Owner::anyone}})
        for (Suite::Flavor flavor : {Suite::Flavor::release, Suite::Flavor::development, Suite::Flavor::test}) {
            const std::string id = Suite::identifier(c.app, flavor);
            EXPECT_EQ(WindowSourceRules::owner(id, false), c.owner) << id;
            EXPECT_EQ(WindowSourceRules::owner(id, true), Owner::never) << id;
        }
    EXPECT_EQ(WindowSourceRules::owner(std::nullopt, false), Owner::anyone);
    EXPECT_EQ(WindowSourceRules::owner("org.example.editor", false), Owner::anyone);
    EXPECT_EQ(WindowSourceRules::owner(std::nullopt, true), Owner::never);
}

TEST(WindowSourceRules, settingsOnlyOwnersShowOnlyAKnownSettingsWindow) {
    struct Case { Owner owner; std::optional<bool> isSettings; bool shows; };
    for (const Case c : {Case{Owner::anyone, std::nullopt, true}, Case{Owner::anyone, false, true},
                         Case{Owner::settingsOnly, true, true}, Case{Owner::settingsOnly, false, false},
                         Case{Owner::settingsOnly, std::nullopt, false}, Case{Owner::never, true, false}})
        EXPECT_EQ(WindowSourceRules::shows(c.owner, c.isSettings), c.shows)
            << static_cast<int>(c.owner) << " " << c.isSettings.value_or(false);
    // This app's own settings window is never listed.
    EXPECT_FALSE(WindowSourceRules::shows(WindowSourceRules::owner(Suite::identifier(Suite::App::fennic, Suite::Flavor::release), true), true));
}

struct Ordinary {
    const char* name;
    int layer;
    double alpha;
    Size size;
    bool ordinary;
    friend void PrintTo(const Ordinary& c, std::ostream* os) { *os << c.name; }
};

class WindowSourceRulesOrdinary : public testing::TestWithParam<Ordinary> {};

TEST_P(WindowSourceRulesOrdinary, isALayerZeroVisibleWindowOfTheSmallestSizeOrMore) {
    const Ordinary& c = GetParam();
    EXPECT_EQ(WindowSourceRules::isOrdinary(c.layer, c.alpha, c.size), c.ordinary);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSourceRulesOrdinary,
                         testing::Values(Ordinary{"SmallestExactly", 0, 1, {160, 120}, true},
                                         Ordinary{"FaintButVisible", 0, 0.01, {800, 600}, true},
                                         Ordinary{"NarrowerThanTheSmallest", 0, 1, {159.9, 120}, false},
                                         Ordinary{"LowerThanTheSmallest", 0, 1, {160, 119.9}, false},
                                         Ordinary{"Transparent", 0, 0, {800, 600}, false},
                                         Ordinary{"AboveTheNormalLayer", 3, 1, {800, 600}, false},
                                         Ordinary{"BelowTheNormalLayer", -1, 1, {800, 600}, false}),
                         caseName<Ordinary>);

struct Seen {
    const char* name;
    Rect frame;
    std::vector<Rect> displays;
    Sight sight;
    friend void PrintTo(const Seen& c, std::ostream* os) { *os << c.name; }
};

const Rect display(0, 0, 1440, 900);

class WindowSourceRulesSight : public testing::TestWithParam<Seen> {};

TEST_P(WindowSourceRulesSight, judgesHowMuchADisplayShows) {
    const Seen& c = GetParam();
    EXPECT_EQ(WindowSourceRules::sight(c.frame, c.displays), c.sight);
    EXPECT_EQ(WindowSourceRules::inSight(c.frame, c.displays), c.sight == Sight::inSight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSourceRulesSight,
    testing::Values(Seen{"OnTheDisplay", Rect(100, 100, 400, 300), {display}, Sight::inSight},
                    Seen{"NoDisplaysToJudgeBy", Rect(-9000, -9000, 400, 300), {}, Sight::inSight},
                    Seen{"NineByNineShowing", Rect(1431, 891, 400, 300), {display}, Sight::partly},
                    Seen{"EightPointsWideShowing", Rect(1432, 100, 400, 300), {display}, Sight::gone},
                    Seen{"EightPointsHighShowing", Rect(100, 892, 400, 300), {display}, Sight::gone},
                    Seen{"ParkedBySuiteAppsShowing", Rect(1436, 899, 400, 300), {display}, Sight::gone},
                    Seen{"FarAway", Rect(5000, 5000, 400, 300), {display}, Sight::gone},
                    Seen{"PartlyOnTheSecondDisplay", Rect(1431, 891, 400, 300),
                         {Rect(-2000, 0, 1000, 1000), display}, Sight::partly}),
    caseName<Seen>);

TEST(WindowSourceRules, rolledUpWindowIsKnownOnlyWhileItsStripIsListed) {
    EXPECT_TRUE(WindowSourceRules::standing(std::nullopt, {100}).empty());
    const std::map<std::uint32_t, std::uint32_t> said{{1, 100}, {2, 200}, {3, 300}};
    EXPECT_EQ(WindowSourceRules::standing(said, {100, 300, 999}), (std::map<std::uint32_t, std::uint32_t>{{1, 100}, {3, 300}}));
    EXPECT_TRUE(WindowSourceRules::standing(said, {}).empty());
}

TEST(WindowSourceRules, pinnedWindowsAreTheBoardsAppsListLessItsOwnWindows) {
    const std::map<std::uint32_t, Hidden> said{
        {1, Hidden{1, 9, "Plans", false}}, {2, Hidden{2, 9, "Plans", true}}, {3, Hidden{3, 4, "", false}}};
    const auto owner = [](std::uint32_t window) -> std::optional<std::int32_t> {
        if (window == 1) return 50;  // the boards app's own window
        if (window == 2) return 60;
        return std::nullopt;         // cannot tell: the window stays in
    };
    EXPECT_TRUE(WindowSourceRules::pinned(said, std::nullopt, owner).empty());
    EXPECT_TRUE(WindowSourceRules::pinned(std::nullopt, 50, owner).empty());
    EXPECT_EQ(WindowSourceRules::pinned(said, 50, owner),
              (std::map<std::uint32_t, Hidden>{{2, said.at(2)}, {3, said.at(3)}}));
}

const Hidden plans{7, 3, "Plans", true};

struct Stating {
    const char* name;
    bool shaded;
    bool minimized;
    Sight sight;
    std::optional<Hidden> pinned;
    std::optional<WindowState> state;
    friend void PrintTo(const Stating& c, std::ostream* os) { *os << c.name; }
};

class WindowSourceRulesState : public testing::TestWithParam<Stating> {};

TEST_P(WindowSourceRulesState, decidesInOrderPinnedShadedMinimizedThenSight) {
    const Stating& c = GetParam();
    EXPECT_EQ(WindowSourceRules::state(c.shaded, c.minimized, c.sight, c.pinned), c.state);
    // The Bool form reads in sight as `inSight` and out of sight as `gone`.
    if (c.sight != Sight::partly) {
        EXPECT_EQ(WindowSourceRules::state(c.shaded, c.minimized, c.sight == Sight::inSight, c.pinned), c.state);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSourceRulesState,
    testing::Values(
        Stating{"PinnedAndMinimizedOnADisplay", false, true, Sight::inSight, plans,
                WindowState::pinnedHidden("Plans", true)},
        Stating{"PinnedAndPartlyInSight", false, false, Sight::partly, plans, WindowState::pinnedHidden("Plans", true)},
        Stating{"PinnedAndGone", false, false, Sight::gone, Hidden{7, 3, "", false}, WindowState::pinnedHidden("", false)},
        Stating{"PinnedButOnScreen", false, false, Sight::inSight, plans, WindowState::onScreen()},
        Stating{"RolledUpInSight", true, false, Sight::inSight, std::nullopt, WindowState::shaded()},
        Stating{"RolledUpAndPinnedInSight", true, false, Sight::inSight, plans, WindowState::shaded()},
        Stating{"RolledUpPartlyInSightIsNotListed", true, false, Sight::partly, std::nullopt, std::nullopt},
        Stating{"RolledUpGoneIsNotListed", true, false, Sight::gone, std::nullopt, std::nullopt},
        Stating{"Minimized", false, true, Sight::gone, std::nullopt, WindowState::inDock()},
        Stating{"ParkedOffTheDisplays", false, false, Sight::gone, std::nullopt, WindowState::offScreen()},
        Stating{"PartlyInSightIsOnScreen", false, false, Sight::partly, std::nullopt, WindowState::onScreen()},
        Stating{"OnScreen", false, false, Sight::inSight, std::nullopt, WindowState::onScreen()}),
    caseName<Stating>);

TEST(WindowSourceRules, rolledUpWindowsTakeTheirStripsPlaces) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> order;
        std::map<std::uint32_t, std::uint32_t> shaded;
        std::vector<StripPlace> places;
    };
    for (const Case& c : {
             Case{"StripSecondWindowLast", {10, 500, 20, 7}, {{7, 500}}, {{10, false}, {7, true}, {20, false}}},
             Case{"NothingRolledUp", {10, 20}, {}, {{10, false}, {20, false}}},
             Case{"StripNotListed", {10, 7}, {{7, 500}}, {{10, false}}},
             Case{"TwoWindowsOneStripTheFirstMet", {500, 8, 7, 30}, {{7, 500}, {8, 500}}, {{7, true}, {30, false}}},
         })
        EXPECT_EQ(WindowSourceRules::inStripsPlaces(c.order, c.shaded), c.places) << c.name;
}

struct Looking {
    const char* name;
    CloseLook look;
    std::optional<CloseOutcome> outcome;
    friend void PrintTo(const Looking& c, std::ostream* os) { *os << c.name; }
};

constexpr std::uint32_t closing = 42;
const std::vector<std::uint32_t> stillHas{41, closing};
const std::vector<std::uint32_t> nowHas{41};

class WindowSourceRulesAfterClose : public testing::TestWithParam<Looking> {};

TEST_P(WindowSourceRulesAfterClose, judgesAtEachLook) {
    EXPECT_EQ(WindowSourceRules::afterClose(closing, GetParam().look), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSourceRulesAfterClose,
    testing::Values(
        Looking{"SilentAppBeforeTheLastLook", {.listed = true, .last = false}, std::nullopt},
        Looking{"SilentAppLastLookStillListed", {.listed = true}, CloseOutcome::stillThere},
        Looking{"SilentAppLastLookNoLongerListed", {.listed = false}, CloseOutcome::closed},
        Looking{"GoneFromTheAppsListAtTheFirstLook", {.appsWindows = nowHas, .listed = true, .last = false},
                CloseOutcome::closed},
        Looking{"AskingAppKeepsItAtOnce", {.appsWindows = stillHas, .asking = true, .last = false},
                CloseOutcome::stillThere},
        Looking{"StillThereBeforeTheLastLook", {.appsWindows = stillHas, .inDock = true, .last = false}, std::nullopt},
        Looking{"MinimizedAtTheLastLook", {.appsWindows = stillHas, .inDock = true}, CloseOutcome::leftInDock},
        Looking{"StillThereAtTheLastLook", {.appsWindows = stillHas}, CloseOutcome::stillThere},
        Looking{"AppWithNoWindowsLeft", {.appsWindows = std::vector<std::uint32_t>{}, .last = false},
                CloseOutcome::closed}),
    caseName<Looking>);

TEST(WindowSourceRules, closeIsLookedAtThreeTimes) {
    EXPECT_EQ(WindowSourceRules::closeLooks, (std::array<double, 3>{0.6, 1.4, 2.4}));
}

TEST(WindowSourceRules, onlyTheFileManagerIsNeverQuit) {
    EXPECT_TRUE(WindowSourceRules::mayQuit(std::nullopt));
    EXPECT_FALSE(WindowSourceRules::mayQuit("com.apple.finder"));
    EXPECT_TRUE(WindowSourceRules::mayQuit("com.apple.Finder"));
    EXPECT_TRUE(WindowSourceRules::mayQuit("org.example.editor"));
}

}  // namespace
}  // namespace ulv
