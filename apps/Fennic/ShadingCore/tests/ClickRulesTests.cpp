// Sorting presses, the click gate's transitions, and where on a window a trigger click counts.
#include "ShadingCore/Click/ClickGate.h"
#include "ShadingCore/Click/ClickKind.h"
#include "ShadingCore/Click/ClickPlace.h"
#include "ShadingCore/Click/TitleBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000;

struct KindCase {
    const char* name;
    std::uint64_t held;
    std::uint64_t trigger;
    std::int64_t clickCount;
    bool keysStoodDown;
    ClickKind kind;
};

TEST(ClickKind, TriggerNeedsExactlyItsModifiersAndAPlainDoubleNone) {
    const KindCase cases[] = {
        {"exact trigger", shift | control, shift | control, 1, false, ClickKind::trigger},
        {"exact trigger on a double click", control, control, 2, false, ClickKind::trigger},
        {"no trigger set, nothing held", 0, 0, 1, false, ClickKind::other},
        {"no trigger set, double click", 0, 0, 2, false, ClickKind::plainDouble},
        {"more modifiers than the trigger", shift | control, control, 1, false, ClickKind::other},
        {"fewer modifiers than the trigger", control, control | option, 1, false, ClickKind::other},
        {"exact trigger while keys stand down", command, command, 1, true, ClickKind::other},
        {"plain double click", 0, control, 2, false, ClickKind::plainDouble},
        {"plain double click while keys stand down", 0, control, 2, true, ClickKind::plainDouble},
        {"third press of a triple click", 0, control, 3, false, ClickKind::other},
        {"single plain click", 0, control, 1, false, ClickKind::other},
        {"double click with another modifier", option, control, 2, false, ClickKind::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clickKindOf(c.held, c.trigger, c.clickCount, c.keysStoodDown), c.kind) << c.name;
}

using Gate = ClickGate<std::string>;
using Outcome = Gate::Outcome;

// One event given to the gate, and what must come of it.
struct Step {
    enum class What { press, drag, release, forget } what;
    ClickKind kind = ClickKind::other;
    std::int64_t number = 0;
    std::optional<std::string> decides;  // what `decide` gives for a press
    Outcome outcome = Outcome::pass();   // for all but forget
    bool forgot = false;                 // for forget
    bool asksDecide = false;             // whether the press asked `decide`
    bool holdingAfter = false;
};

Step press(ClickKind kind, std::int64_t number, std::optional<std::string> decides, Outcome outcome, bool holdingAfter) {
    return {Step::What::press, kind, number, std::move(decides), outcome, false, kind != ClickKind::other, holdingAfter};
}
Step drag(Outcome outcome, bool holdingAfter) { return {Step::What::drag, {}, 0, {}, outcome, false, false, holdingAfter}; }
Step release(std::int64_t number, Outcome outcome) { return {Step::What::release, {}, number, {}, outcome, false, false, false}; }
Step forget(bool forgot) { return {Step::What::forget, {}, 0, {}, Outcome::pass(), forgot, false, false}; }

struct GateCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(ClickGate, FollowsItsTransitions) {
    const auto t = ClickKind::trigger, d = ClickKind::plainDouble, o = ClickKind::other;
    const auto pass = Outcome::pass(), swallow = Outcome::swallow();
    const GateCase cases[] = {
        {"an other press passes without deciding", {press(o, 1, "a", pass, false)}},
        {"a trigger press decided to nothing passes", {press(t, 1, std::nullopt, pass, false), release(1, pass)}},
        {"a decided trigger press is swallowed and acts at its release",
         {press(t, 1, "a", swallow, true), release(1, Outcome::act("a"))}},
        {"a decided plain double click acts at its release",
         {press(d, 4, "a", swallow, true), release(4, Outcome::act("a"))}},
        {"any press drops the held one",
         {press(t, 1, "a", swallow, true), press(o, 2, std::nullopt, pass, false), release(1, pass)}},
        {"a second decided press replaces the first",
         {press(t, 1, "a", swallow, true), press(t, 2, "b", swallow, true), release(1, pass), release(2, pass)}},
        {"a drag with nothing held passes", {drag(pass, false)}},
        {"a drag keeps the press held, and its release still acts",
         {press(t, 1, "a", swallow, true), drag(swallow, true), drag(swallow, true), release(1, Outcome::act("a"))}},
        {"a release with nothing held passes", {release(7, pass)}},
        {"a release of another press empties the gate",
         {press(t, 1, "a", swallow, true), release(2, pass), release(1, pass)}},
        {"forget drops a held press", {press(t, 1, "a", swallow, true), forget(true), release(1, pass)}},
        {"forget with nothing held", {forget(false)}},
    };
    for (const auto& c : cases) {
        Gate gate;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            int asked = 0;
            switch (step.what) {
            case Step::What::press:
                EXPECT_EQ(gate.pressed(step.kind, step.number, [&] { ++asked; return step.decides; }), step.outcome)
                    << where;
                EXPECT_EQ(asked, step.asksDecide ? 1 : 0) << where;
                break;
            case Step::What::drag:
                EXPECT_EQ(gate.dragged(), step.outcome) << where;
                break;
            case Step::What::release:
                EXPECT_EQ(gate.released(step.number), step.outcome) << where;
                break;
            case Step::What::forget:
                EXPECT_EQ(gate.forget(), step.forgot) << where;
                break;
            }
            EXPECT_EQ(gate.isHolding(), step.holdingAfter) << where;
        }
    }
}

TEST(ClickPlace, StoresItsTwoTextsExactly) {
    EXPECT_EQ(rawValue(ClickPlace::titleBar), "titleBar");
    EXPECT_EQ(rawValue(ClickPlace::anywhere), "anywhere");
    EXPECT_EQ(clickPlaces, (std::array{ClickPlace::titleBar, ClickPlace::anywhere}));
    for (ClickPlace place : clickPlaces) EXPECT_EQ(clickPlaceFromRaw(rawValue(place)), place);
    for (const char* text : {"TitleBar", "titlebar", "Anywhere", "", " anywhere", "title bar"})
        EXPECT_EQ(clickPlaceFromRaw(text), std::nullopt) << text;
    EXPECT_TRUE(leavesControlsAlone(ClickPlace::titleBar));
    EXPECT_FALSE(leavesControlsAlone(ClickPlace::anywhere));
}

TEST(ClickPlace, TitleBandRunsFromTheTopEdgeTo28PointsBelowIt) {
    struct Case { double clickY; bool inBand; };
    const double top = 100;
    for (const auto& c : {Case{100, true}, Case{128, true}, Case{114, true}, Case{128.5, false}, Case{99, false},
                          Case{99.5, false}, Case{400, false}}) {
        EXPECT_EQ(TitleBar::contains(c.clickY, top), c.inBand) << c.clickY;
        EXPECT_EQ(takes(ClickPlace::titleBar, c.clickY, top), c.inBand) << c.clickY;
        EXPECT_TRUE(takes(ClickPlace::anywhere, c.clickY, top)) << c.clickY;
    }
    EXPECT_TRUE(TitleBar::contains(-30, -50)) << "a window above the main display";
}

TEST(ClickPlace, ADeeperTitleBarOfTheWindowManagerDeepensTheBandButAShallowerOneNever) {
    struct Case { std::optional<double> frameTop; double band; };
    for (const auto& c : {Case{std::nullopt, 28}, Case{0, 28}, Case{20, 28}, Case{28, 28}, Case{34, 34}})
        EXPECT_EQ(TitleBar::band(c.frameTop), c.band) << c.frameTop.value_or(-1);
    const double top = 100;
    EXPECT_TRUE(takes(ClickPlace::titleBar, 134, top, 34));
    EXPECT_FALSE(takes(ClickPlace::titleBar, 134.5, top, 34));
    EXPECT_FALSE(takes(ClickPlace::titleBar, 99, top, 34));
    EXPECT_TRUE(takes(ClickPlace::anywhere, 400, top, 34));
}

TEST(TitleBar, AnElementUpTo80PointsOrOfUnknownHeightIsAControl) {
    struct Case { std::optional<double> height; bool control; };
    for (const auto& c : {Case{std::nullopt, true}, Case{22, true}, Case{80, true}, Case{80.5, false}, Case{600, false}})
        EXPECT_EQ(TitleBar::isControl(c.height), c.control) << c.height.value_or(-1);
}

}  // namespace
}  // namespace ulv
