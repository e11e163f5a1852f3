// What a click decides against a recording desktop, which element holds a roll button, what the
// all-windows shortcut rolls, and when to ask for Screen Recording.
#include "ShadingCore/Decide/RollClick.h"
#include "ShadingCore/Decide/ScreenRecordingAsk.h"
#include "ShadingCore/Decide/ShadeAll.h"
#include "ShadingCore/Decide/ShadeClick.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ulv {
namespace {

using Action = ClickActionOf<std::string>;
using ShadeClick::Under;

constexpr std::int32_t own = 100, other = 77, boards = 88;

// The desktop the cases click on.
const ListedWindow strip(500, own, 0, Rect(100, 100, 300, 24), 1, true);      // a strip, said
const ListedWindow unsaid(650, own, 0, Rect(1100, 100, 300, 24), 1, true);    // a strip made since the last saying
const ListedWindow settings(600, own, 0, Rect(600, 100, 400, 150), 1, true);  // this app's settings window
const ListedWindow palette(710, other, 3, Rect(1100, 500, 100, 100), 1, true);  // another app's palette
const ListedWindow board(800, boards, 3, Rect(100, 800, 400, 300), 1, true);  // a board, on a floating layer
const ListedWindow window(700, other, 0, Rect(100, 300, 800, 400), 1, true);  // another app's window

// The strip's close, minimize, zoom and chevron buttons, in its own coordinates.
const std::vector<Rect> stripButtons = {Rect(4, 2, 20, 20), Rect(24, 2, 20, 20), Rect(44, 2, 20, 20),
                                        Rect(70, 2, 20, 20)};

// The facts of one click; each row names only those it needs, the rest keep these.
struct Facts {
    bool canShade = true;
    Under under = Under::nothing();
    std::optional<std::vector<Rect>> controls = stripButtons;  // strip 500's
    ClickPlace place = ClickPlace::titleBar;
    bool boardRollButton = true;                  // the board's roll button is found
    std::set<std::uint32_t> titleBars{700, 800};  // windows whose title band gives their element
};

// The decision, and the calls it made to learn what it needed.
struct Recorded {
    std::optional<Action> action;
    std::vector<std::string> calls;
};

Recorded decide(Point at, const Facts& facts) {
    Recorded out;
    auto& calls = out.calls;
    ShadeClick::World<std::string> world;
    world.canShade = facts.canShade;
    world.stripFrames = [&] {
        calls.push_back("stripFrames");
        return std::vector<Rect>{strip.bounds, unsaid.bounds};
    };
    world.under = [&](const std::function<bool(std::int32_t)>&) {
        calls.push_back("under");
        return facts.under;
    };
    world.controls = [&](std::int64_t number) -> std::optional<std::vector<Rect>> {
        calls.push_back("controls " + std::to_string(number));
        if (number == strip.number) return facts.controls;
        return std::nullopt;
    };
    world.place = [&] { return facts.place; };
    world.rollingWindow = [&](std::int32_t pid) -> std::optional<Suite::RollingWindow> {
        calls.push_back("rollingWindow " + std::to_string(pid));
        if (pid == boards) return Suite::board();
        return std::nullopt;
    };
    world.rollButton = [&](Point, std::int32_t pid, const Suite::RollingWindow& of,
                           bool anywhere) -> std::optional<std::string> {
        calls.push_back("rollButton");
        EXPECT_EQ(pid, boards);
        EXPECT_EQ(of, Suite::board());
        EXPECT_EQ(anywhere, facts.place == ClickPlace::anywhere);
        if (!facts.boardRollButton) return std::nullopt;
        return std::string("roll button");
    };
    world.titleBar = [&](const ListedWindow& w, Point, ClickPlace place) -> std::optional<std::string> {
        calls.push_back("titleBar " + std::to_string(w.number));
        EXPECT_EQ(place, facts.place);
        if (!facts.titleBars.contains(w.number)) return std::nullopt;
        return "window " + std::to_string(w.number);
    };
    out.action = ShadeClick::decide(at, world);
    return out;
}

struct ClickCase {
    const char* name;
    Point at;
    Facts facts;
    std::optional<Action> action;
    std::vector<std::string> calls;
};

TEST(ShadeClick, DecidesAndAsksOnlyWhatTheDecisionNeeds) {
    const auto with = [](Facts f, auto change) { change(f); return f; };
    const Facts onStrip = with(Facts{}, [](Facts& f) { f.under = Under::own(strip); });
    const Facts plainOnStrip = with(onStrip, [](Facts& f) { f.canShade = false; });
    const Facts onSettings = with(Facts{}, [](Facts& f) { f.under = Under::own(settings); });
    const Facts anywhere = with(onSettings, [](Facts& f) { f.place = ClickPlace::anywhere; });
    const Facts onWindow = with(Facts{}, [](Facts& f) { f.under = Under::window(window); });
    const Facts onBoard = with(Facts{}, [](Facts& f) { f.under = Under::window(board); });
    const std::vector<std::string> stripCalls{"under", "controls 500"};
    const std::vector<std::string> boardPress{"under", "rollingWindow 88", "rollButton"};
    const std::vector<std::string> boardBar{"under", "rollingWindow 88", "titleBar 800"};
    const std::vector<std::string> windowBar{"under", "rollingWindow 77", "titleBar 700"};
    const ClickCase cases[] = {
        // A strip.
        {"a trigger click on a strip, off its buttons", {300, 110}, onStrip, Action::unshade(500), stripCalls},
        {"on the strip's close button", {110, 110}, onStrip, std::nullopt, stripCalls},
        {"on its chevron", {180, 105}, onStrip, std::nullopt, stripCalls},
        {"on the chevron's right edge, the strip's", {190, 105}, onStrip, Action::unshade(500), stripCalls},
        {"1 point beside the chevron", {191, 105}, onStrip, Action::unshade(500), stripCalls},
        {"a strip without buttons", {110, 110}, with(onStrip, [](Facts& f) { f.controls.emplace(); }),
         Action::unshade(500), stripCalls},
        {"a plain double-click on a strip", {300, 110}, plainOnStrip, Action::unshade(500),
         {"stripFrames", "under", "controls 500"}},
        {"a plain double-click on a strip's button", {110, 110}, plainOnStrip, std::nullopt,
         {"stripFrames", "under", "controls 500"}},
        {"within 2 points of a strip, a plain double-click is looked at, but nothing is there", {300, 125.5},
         with(Facts{}, [](Facts& f) { f.canShade = false; }), std::nullopt, {"stripFrames", "under"}},
        {"a plain double-click near a strip, on a window", {300, 125.5},
         with(onWindow, [](Facts& f) { f.canShade = false; }), std::nullopt, {"stripFrames", "under"}},
        {"a plain double-click away from every strip", {500, 310},
         with(onWindow, [](Facts& f) { f.canShade = false; }), std::nullopt, {"stripFrames"}},
        // This app's other windows.
        {"this app's window in its title band, clear of its buttons", {700, 110}, onSettings,
         Action::toggleOwn(600), {"under", "controls 600"}},
        {"this app's window over its buttons", {670, 110}, onSettings, std::nullopt, {"under", "controls 600"}},
        {"this app's window over its buttons, anywhere", {670, 110}, anywhere, Action::toggleOwn(600),
         {"under", "controls 600"}},
        {"this app's window below its title band", {800, 200}, onSettings, std::nullopt, {"under", "controls 600"}},
        {"this app's window below its title band, anywhere", {800, 200}, anywhere, Action::toggleOwn(600),
         {"under", "controls 600"}},
        {"a strip made since the strips were said: swallowed, and nothing to toggle", {1200, 110},
         with(Facts{}, [](Facts& f) { f.under = Under::own(unsaid); }), Action::toggleOwn(650),
         {"under", "controls 650"}},
        {"a plain double-click on a strip not yet said", {1200, 110},
         with(Facts{}, [](Facts& f) { f.canShade = false; f.under = Under::own(unsaid); }), std::nullopt,
         {"stripFrames", "under", "controls 650"}},
        // Another app's windows.
        {"another app's title bar", {500, 310}, onWindow, Action::toggle("window 700"), windowBar},
        {"another app's window clicked where no title bar counts", {500, 310},
         with(onWindow, [](Facts& f) { f.titleBars.clear(); }), std::nullopt, windowBar},
        {"another app's palette", {1150, 510}, with(Facts{}, [](Facts& f) { f.under = Under::window(palette); }),
         std::nullopt, {"under", "rollingWindow 77"}},
        // A board of the app that rolls its own windows.
        {"a board on its top edge: its own roll button", {300, 800}, onBoard, Action::press("roll button"), boardPress},
        {"a board exactly its strip height below its top", {300, 830}, onBoard, Action::press("roll button"), boardPress},
        {"a board within its strip height", {300, 825}, onBoard, Action::press("roll button"), boardPress},
        {"a board whose roll button is not found: its title bar", {300, 825},
         with(onBoard, [](Facts& f) { f.boardRollButton = false; }), Action::toggle("window 800"),
         {"under", "rollingWindow 88", "rollButton", "titleBar 800"}},
        {"a board one point below its strip height", {300, 831}, onBoard, Action::toggle("window 800"), boardBar},
        {"one point below the strip height without a title bar", {300, 831},
         with(onBoard, [](Facts& f) { f.titleBars.clear(); }), std::nullopt, boardBar},
        {"a board clicked above its top edge", {300, 799}, onBoard, Action::toggle("window 800"), boardBar},
        {"a board below its strip height", {300, 835}, onBoard, Action::toggle("window 800"), boardBar},
        {"a board anywhere on it, anywhere", {300, 1000}, with(onBoard, [](Facts& f) { f.place = ClickPlace::anywhere; }),
         Action::press("roll button"), boardPress},
        {"a plain double-click on a board", {300, 810}, with(onBoard, [](Facts& f) { f.canShade = false; }),
         std::nullopt, {"stripFrames"}},
        // Nothing.
        {"the bare desktop", {1500, 900}, Facts{}, std::nullopt, {"under"}},
    };
    for (const auto& c : cases) {
        const Recorded got = decide(c.at, c.facts);
        EXPECT_EQ(got.action, c.action) << c.name;
        EXPECT_EQ(got.calls, c.calls) << c.name;
    }
}

TEST(ShadeClick, TheSearchUnderThePointerAsksWhichProcessesRollThemselvesOnceEach) {
    Facts facts;
    facts.under = Under::window(board);
    std::vector<std::int32_t> asked;
    ShadeClick::World<std::string> world;
    world.canShade = true;
    world.under = [&](const std::function<bool(std::int32_t)>& rollsItself) {
        EXPECT_TRUE(rollsItself(boards));
        EXPECT_FALSE(rollsItself(other));
        EXPECT_FALSE(rollsItself(other));
        return facts.under;
    };
    world.controls = [](std::int64_t) { return std::optional<std::vector<Rect>>{}; };
    world.place = [] { return ClickPlace::titleBar; };
    world.rollingWindow = [&](std::int32_t pid) -> std::optional<Suite::RollingWindow> {
        asked.push_back(pid);
        if (pid == boards) return Suite::board();
        return std::nullopt;
    };
    world.rollButton = [](Point, std::int32_t, const Suite::RollingWindow&, bool) {
        return std::optional<std::string>("roll button");
    };
    world.titleBar = [](const ListedWindow&, Point, ClickPlace) { return std::optional<std::string>(); };
    EXPECT_EQ(ShadeClick::decide(Point{300, 810}, world), Action::press("roll button"));
    EXPECT_EQ(asked, (std::vector<std::int32_t>{boards, other}));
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
