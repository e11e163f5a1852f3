// What a click decides against a recording world, which element holds a roll button, what the
// all-windows shortcut rolls, and when to ask for Screen Recording.
#include "ShadingCore/Decide/RollClick.h"
#include "ShadingCore/Decide/ScreenRecordingAsk.h"
#include "ShadingCore/Decide/ShadeAll.h"
#include "ShadingCore/Decide/ShadeClick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

struct Window {
    int id = 0;
    friend bool operator==(const Window&, const Window&) = default;
};

using Under = ShadeClick::Under<Window>;
using Decision = ShadeClick::Decision<std::string, std::string>;
using ShadeClick::RollBand;

// The facts of one click, and the calls the decision made to learn them.
struct Facts {
    // Each row names only the facts it needs; the rest keep these.
    bool canShade = true;
    bool mayBeOnAStrip = false;
    Under under = Under::nothing();
    std::optional<std::vector<Rect>> stripButtons;
    std::optional<RollBand> rollsItself;
    std::optional<std::string> rollButton;
    std::optional<std::string> titleBar;
};

struct Recorded {
    Decision decision;
    std::vector<std::string> calls;
};

Recorded decide(Point at, const Facts& facts) {
    Recorded out;
    auto& calls = out.calls;
    const Window expected = facts.under.window.value_or(Window{});
    ShadeClick::World<Window, std::string, std::string> world{
        facts.canShade,
        [&] { calls.push_back("mayBeOnAStrip"); return facts.mayBeOnAStrip; },
        [&] { calls.push_back("under"); return facts.under; },
        [&](std::int64_t strip) {
            calls.push_back("stripButtons " + std::to_string(strip));
            return facts.stripButtons;
        },
        [&](const Window& w) {
            calls.push_back("rollsItself");
            EXPECT_EQ(w, expected);
            return facts.rollsItself;
        },
        [&](const Window& w) {
            calls.push_back("rollButton");
            EXPECT_EQ(w, expected);
            return facts.rollButton;
        },
        [&](const Window& w) {
            calls.push_back("titleBar");
            EXPECT_EQ(w, expected);
            return facts.titleBar;
        },
    };
    out.decision = ShadeClick::decide(at, world);
    return out;
}

struct ClickCase {
    const char* name;
    Point at;
    Facts facts;
    Decision decision;
    std::vector<std::string> calls;
};

TEST(ShadeClick, DecidesAndAsksOnlyWhatTheDecisionNeeds) {
    const Under strip = Under::onStrip(41, Point{100, 200});
    const std::vector<Rect> buttons{Rect(10, 5, 20, 20)};
    const Under window = Under::onWindow(Window{7});
    const RollBand band{300, 30};
    const auto with = [](Facts f, auto change) { change(f); return f; };
    const Facts onStrip = with(Facts{}, [&](Facts& f) { f.under = strip; f.stripButtons = buttons; });
    const Facts onRolling = with(Facts{}, [&](Facts& f) {
        f.under = window;
        f.rollsItself = band;
        f.rollButton = "roll";
        f.titleBar = "bar";
    });
    const ClickCase cases[] = {
        {"a trigger click on a strip outside its buttons", {150, 210}, onStrip, Decision::unshade(41),
         {"under", "stripButtons 41"}},
        {"a trigger click inside a strip's button", {115, 210}, onStrip, Decision::leave(),
         {"under", "stripButtons 41"}},
        {"a click on a button's right edge is the strip's", {130, 210}, onStrip, Decision::unshade(41),
         {"under", "stripButtons 41"}},
        {"a strip the caller does not know", {150, 210}, with(onStrip, [](Facts& f) { f.stripButtons.reset(); }),
         Decision::leave(), {"under", "stripButtons 41"}},
        {"a strip without buttons", {150, 210}, with(onStrip, [](Facts& f) { f.stripButtons.emplace(); }),
         Decision::unshade(41), {"under", "stripButtons 41"}},
        {"no shading and surely not on a strip", {150, 210}, with(onStrip, [](Facts& f) { f.canShade = false; }),
         Decision::leave(), {"mayBeOnAStrip"}},
        {"a plain double click on a strip", {150, 210},
         with(onStrip, [](Facts& f) { f.canShade = false; f.mayBeOnAStrip = true; }), Decision::unshade(41),
         {"mayBeOnAStrip", "under", "stripButtons 41"}},
        {"a plain double click on a window", {150, 310},
         with(onRolling, [](Facts& f) { f.canShade = false; f.mayBeOnAStrip = true; }), Decision::leave(),
         {"mayBeOnAStrip", "under"}},
        {"a rolling window clicked exactly reach below its top", {150, 330}, onRolling, Decision::press("roll"),
         {"under", "rollsItself", "rollButton"}},
        {"a rolling window clicked on its top edge", {150, 300}, onRolling, Decision::press("roll"),
         {"under", "rollsItself", "rollButton"}},
        {"a rolling window clicked one point below the band", {150, 331}, onRolling, Decision::toggle("bar"),
         {"under", "rollsItself", "titleBar"}},
        {"one point below the band without a title bar", {150, 331},
         with(onRolling, [](Facts& f) { f.titleBar.reset(); }), Decision::leave(), {"under", "rollsItself", "titleBar"}},
        {"a rolling window clicked above its top edge", {150, 299}, onRolling, Decision::toggle("bar"),
         {"under", "rollsItself", "titleBar"}},
        {"a rolling window whose roll button is not found", {150, 310},
         with(onRolling, [](Facts& f) { f.rollButton.reset(); }), Decision::toggle("bar"),
         {"under", "rollsItself", "rollButton", "titleBar"}},
        {"an ordinary window's title bar", {150, 310}, with(onRolling, [](Facts& f) { f.rollsItself.reset(); }),
         Decision::toggle("bar"), {"under", "rollsItself", "titleBar"}},
        {"an ordinary window clicked where no title bar counts", {150, 310},
         with(onRolling, [](Facts& f) { f.rollsItself.reset(); f.titleBar.reset(); }), Decision::leave(),
         {"under", "rollsItself", "titleBar"}},
        {"nothing under the click", {150, 310}, with(onRolling, [](Facts& f) { f.under = Under::nothing(); }),
         Decision::leave(), {"under"}},
    };
    for (const auto& c : cases) {
        const Recorded got = decide(c.at, c.facts);
        EXPECT_EQ(got.decision, c.decision) << c.name;
        EXPECT_EQ(got.calls, c.calls) << c.name;
    }
}

const Suite::RollingWindow rolling{"org.example.boards", 30, "strip", "roll", "tab", "board"};

struct HolderCase {
    const char* name;
    std::optional<std::string> under;
    std::vector<std::optional<std::string>> parents;  // nearest first
    bool anywhere;
    std::optional<RollClick::Holder> holder;
    int reads;  // how many parents the rule read
};

TEST(RollClick, FindsTheHolderWithinFourParents) {
    using H = RollClick::Holder;
    using std::nullopt;
    const HolderCase cases[] = {
        {"the strip itself", "strip", {"board"}, false, H::under(), 0},
        {"a tab whose third parent is the strip", "tab", {"a", nullopt, "strip", "board"}, false, H::parent(2), 3},
        {"a tab whose direct parent is the strip", "tab", {"strip"}, true, H::parent(0), 1},
        {"a tab whose strip is the fifth parent", "tab", {"a", "b", "c", "d", "strip"}, false, nullopt, 4},
        {"a tab at the top of the tree", "tab", {"a"}, false, nullopt, 2},
        {"another element, not anywhere", "button", {"board"}, false, nullopt, 0},
        {"an element without identifier, not anywhere", nullopt, {"board"}, false, nullopt, 0},
        {"the board window itself, not anywhere", "board", {}, false, nullopt, 0},
        {"the board window itself, anywhere", "board", {"x"}, true, H::under(), 0},
        {"a control three levels inside a board", "button", {nullopt, "group", "board", "y"}, true, H::parent(2), 3},
        {"parents holding the strip before the board", "button", {"x", "strip", "board"}, true, nullopt, 2},
        {"no identified parent among four", "button", {nullopt, nullopt, nullopt, nullopt, "board"}, true,
         H::stripOfItsWindow(), 4},
        {"no identifier and no parents", nullopt, {}, true, H::stripOfItsWindow(), 1},
        {"no identifier, the board the direct parent", nullopt, {"board"}, true, H::parent(0), 1},
        {"identified parents, none of them the board's", "text", {"a", "b", "c", "d"}, true, H::stripOfItsWindow(), 4},
    };
    for (const auto& c : cases) {
        int reads = 0;
        const RollClick::Parents parents = [&]() -> std::optional<RollClick::Parent> {
            if (reads >= static_cast<int>(c.parents.size())) {
                ++reads;
                return std::nullopt;
            }
            return RollClick::Parent{c.parents[static_cast<std::size_t>(reads++)]};
        };
        EXPECT_EQ(RollClick::holder(c.under, parents, rolling, c.anywhere), c.holder) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
        EXPECT_LE(reads, RollClick::reach) << c.name;
    }
}

TEST(ShadeAll, RollsAllDownWhenAnyIsRolledUp) {
    EXPECT_EQ(ShadeAll::press(1, {{5, 100, 0}, {6, 101, 0}}, {}, std::nullopt, {}, [](std::int32_t) { return true; }),
              ShadeAll::Press::unshadeAll());
    EXPECT_EQ(ShadeAll::press(-1, {}, {}, std::nullopt, {}, [](std::int32_t) { return true; }),
              ShadeAll::Press::unshadeAll());
}

TEST(ShadeAll, RollsUpTheOrdinaryWindowsInListedOrder) {
    const std::int32_t boards = 300, outOfScope = 400;
    const std::vector<ShadeAll::Listed> onScreen{
        {10, 100, 0}, {11, 100, 3},    // ordinary; a window on layer 3
        {12, 200, 0},                  // one of the strips
        {13, boards, 0},               // the boards app's own
        {14, 101, 0},                  // held hidden by a board
        {15, outOfScope, 0},           // out of scope
        {16, 102, 0}, {17, 103, -1},   // ordinary; below the ordinary layer
    };
    const auto inScope = [&](std::int32_t pid) { return pid != outOfScope; };
    EXPECT_EQ(ShadeAll::press(0, onScreen, {12}, boards, {14}, inScope), ShadeAll::Press::shade({10, 16}));
    EXPECT_EQ(ShadeAll::press(0, onScreen, {}, std::nullopt, {}, inScope),
              ShadeAll::Press::shade({10, 12, 13, 14, 16}))
        << "no strips, boards or held windows named";
    const std::vector<ShadeAll::Listed> nothingToRoll{{11, 100, 3}, {12, 200, 0}, {13, boards, 0}};
    EXPECT_EQ(ShadeAll::press(0, nothingToRoll, {12}, boards, {}, inScope), ShadeAll::Press::shade({}));
}

TEST(ScreenRecordingAsk, AsksOnlyWhenMatchingWithoutPermissionOnceOutsideTests) {
    for (int bits = 0; bits < 16; ++bits) {
        const bool matching = bits & 1, granted = bits & 2, asked = bits & 4, testBuild = bits & 8;
        EXPECT_EQ(ScreenRecordingAsk::shouldAsk(matching, granted, asked, testBuild), bits == 1) << bits;
    }
    EXPECT_EQ(ScreenRecordingAsk::allow(false), ScreenRecordingAsk::Allow::askMacOS);
    EXPECT_EQ(ScreenRecordingAsk::allow(true), ScreenRecordingAsk::Allow::askMacOSAndOpenSettings);
    EXPECT_EQ(ScreenRecordingAsk::line(),
              "Dulmere needs Screen Recording permission to match each rolled-up bar to its window's color.");
}

}  // namespace
}  // namespace ulv
