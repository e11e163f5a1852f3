// The rules from window facts to window-list records: layers, frames, alpha, on-screen state,
// titles and the record's keys.
#include "Platform/Desktop/Displays.h"
#include "Platform/Desktop/WindowFacts.h"
#include "Platform/Desktop/WindowRequests.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using T = WindowType;

struct LayerCase {
    const char* name;
    std::vector<WindowType> types;
    WindowStates states;
    bool overrideRedirect;
    std::int64_t layer;
};

class WindowLayer : public testing::TestWithParam<LayerCase> {};

TEST_P(WindowLayer, followsTypesStatesAndOverrideRedirect) {
    const LayerCase& c = GetParam();
    EXPECT_EQ(WindowRules::layer(c.types, c.states, c.overrideRedirect), c.layer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLayer,
    testing::Values(
        LayerCase{"untyped", {}, {}, false, 0},
        LayerCase{"normal", {T::normal}, {}, false, 0},
        LayerCase{"dialog", {T::dialog}, {}, false, 0},
        LayerCase{"utility", {T::utility}, {}, false, 0},
        LayerCase{"kept above", {T::normal}, {.above = true}, false, 3},
        LayerCase{"untyped kept above", {}, {.above = true}, false, 3},
        LayerCase{"dock", {T::dock}, {}, false, 20},
        LayerCase{"dock kept above stays a dock", {T::dock}, {.above = true}, false, 20},
        LayerCase{"notification", {T::notification}, {}, false, 25},
        LayerCase{"menu", {T::menu}, {}, false, 101},
        LayerCase{"dropdown menu", {T::dropdownMenu}, {}, false, 101},
        LayerCase{"popup menu", {T::popupMenu}, {}, false, 101},
        LayerCase{"tooltip", {T::tooltip}, {}, false, 101},
        LayerCase{"override-redirect", {}, {}, true, 101},
        LayerCase{"override-redirect whatever its type", {T::normal}, {}, true, 101},
        LayerCase{"desktop", {T::desktop}, {}, false, WindowLevels::desktop},
        LayerCase{"first preferred type decides", {T::dock, T::normal}, {}, false, 20},
        LayerCase{"first preferred type decides, other order", {T::normal, T::dock}, {}, false, 0},
        LayerCase{"minimized and full screen change nothing", {T::normal}, {.hidden = true, .fullScreen = true},
                  false, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(WindowLayerValues, desktopLiesBelowEveryOtherLayer) { EXPECT_LT(WindowLevels::desktop, -1000000); }

TEST(ClientsFrontToBack, followTheStackingOrderAndWithoutOneTheNewestMappedFirst) {
    const std::vector<std::uint32_t> stacking{3, 1, 2};  // bottom to top
    const std::vector<std::uint32_t> mapped{1, 2, 3};    // oldest first
    EXPECT_EQ(WindowRules::clientsFrontToBack(std::span<const std::uint32_t>(stacking), mapped),
              (std::vector<std::uint32_t>{2, 1, 3}));
    EXPECT_EQ(WindowRules::clientsFrontToBack(std::nullopt, mapped), (std::vector<std::uint32_t>{3, 2, 1}))
        << "a window manager that has not restacked yet";
    EXPECT_EQ(WindowRules::clientsFrontToBack(std::span<const std::uint32_t>(), mapped), std::vector<std::uint32_t>{})
        << "a stacking order once written is the one followed";
}

struct OnScreenCase {
    bool viewable;
    bool hidden;
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> current;
    bool onScreen;
};

TEST(WindowOnScreen, needsMappedNotHiddenAndTheCurrentDesktop) {
    const OnScreenCase cases[] = {
        {true, false, 0, 0, true},
        {true, false, 1, 0, false},
        {true, false, 0xFFFFFFFFu, 2, true},
        {true, false, std::nullopt, 0, true},
        {true, false, 3, std::nullopt, true},
        {false, false, 0, 0, false},
        {true, true, 0, 0, false},
        {false, true, 0xFFFFFFFFu, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowRules::isOnScreen(c.viewable, c.hidden, c.desktop, c.current), c.onScreen)
            << c.viewable << c.hidden << c.desktop.value_or(99) << "/" << c.current.value_or(99);
}

TEST(WindowAlpha, isTheOpacityOverItsFullValue) {
    const std::pair<std::optional<std::uint32_t>, double> cases[] = {
        {std::nullopt, 1.0}, {0xFFFFFFFFu, 1.0}, {0u, 0.0}, {0x7FFFFFFFu, 0x7FFFFFFF / 4294967295.0}};
    for (const auto& [opacity, alpha] : cases) EXPECT_DOUBLE_EQ(WindowRules::alpha(opacity), alpha);
}

TEST(WindowFrame, growsTheClientByTheDecoration) {
    EXPECT_EQ(WindowRules::frame({101, 120, 484, 316}, {1, 1, 20, 5}), (ScreenRect{100, 100, 486, 341}));
    EXPECT_EQ(WindowRules::frame({0, 0, 1920, 1080}, {}), (ScreenRect{0, 0, 1920, 1080}));
}

TEST(WindowClientSize, isTheFrameLessTheDecorationAndNeverBelowOnePixel) {
    EXPECT_EQ(WindowRequests::clientSize({486, 341}, 1, 1, 20, 5), (ScreenSize{484, 316}));
    EXPECT_EQ(WindowRequests::clientSize({1, 10}, 1, 1, 20, 5), (ScreenSize{1, 1}));
}

WindowFacts xtermFacts() {
    WindowFacts f;
    f.number = 0x40000c;
    f.pid = 4321;
    f.types = {T::normal};
    f.viewable = true;
    f.desktop = 0;
    f.client = {101, 120, 484, 316};
    f.extents = {1, 1, 20, 5};
    f.ownerName = "XTerm";
    f.name = "probe";
    return f;
}

TEST(WindowRecord, carriesEveryKeyOfTheList) {
    const Plist r = WindowRules::record(xtermFacts(), 0);
    const Plist expected = Plist::dictionary({
        {"kCGWindowNumber", Plist(0x40000c)},
        {"kCGWindowOwnerPID", Plist(4321)},
        {"kCGWindowLayer", Plist(0)},
        {"kCGWindowBounds",
         Plist::dictionary({{"X", Plist(100.0)}, {"Y", Plist(100.0)}, {"Width", Plist(486.0)}, {"Height", Plist(341.0)}})},
        {"kCGWindowAlpha", Plist(1.0)},
        {"kCGWindowIsOnscreen", Plist(true)},
        {"kCGWindowOwnerName", Plist("XTerm")},
        {"kCGWindowName", Plist("probe")},
    });
    EXPECT_EQ(r, expected);
}

TEST(WindowRecord, leavesOutWhatIsNotKnown) {
    WindowFacts f = xtermFacts();
    f.pid.reset();
    f.name.reset();
    const Plist r = WindowRules::record(f, 1);
    EXPECT_EQ(r.find("kCGWindowOwnerPID"), nullptr);
    EXPECT_EQ(r.find("kCGWindowName"), nullptr);
    EXPECT_EQ(r.find("kCGWindowIsOnscreen")->asBoolean() != nullptr && *r.find("kCGWindowIsOnscreen")->asBoolean(),
              false);
}

TEST(WindowRecord, aPopUpHasNoDecoration) {
    WindowFacts f = xtermFacts();
    f.overrideRedirect = true;
    const Plist r = WindowRules::record(f, 0);
    const Plist* b = r.find("kCGWindowBounds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b->find("X")->asReal(), 101);
    EXPECT_EQ(*b->find("Height")->asReal(), 316);
    EXPECT_EQ(*r.find("kCGWindowLayer")->asInteger(), PlistInteger(101));
}

struct TitleCase {
    std::string bytes;
    bool utf8;
    std::string text;
};

TEST(WindowTitle, isReadAsUtf8OrLatin1AndNeverKeepsBadBytes) {
    const TitleCase cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"caf\xE9", false, "caf\xC3\xA9"},
        {"bad \xFF end", true, "bad \xEF\xBF\xBD end"},
        {"cut \xE2\x82", true, "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", true, "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", true, "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("zero\0", 5), true, "zero"},
        {"", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowRules::titleText(c.bytes, c.utf8), c.text) << c.bytes;
}

TEST(DisplayUsablePart, isTheBoundsWithinTheWorkArea) {
    const ScreenRect left{0, 0, 960, 1080};
    const ScreenRect right{960, 0, 960, 1080};
    EXPECT_EQ(Displays::usablePart(left, std::nullopt), left);
    EXPECT_EQ(Displays::usablePart(left, ScreenRect{0, 30, 1920, 1050}), (ScreenRect{0, 30, 960, 1050}));
    EXPECT_EQ(Displays::usablePart(right, ScreenRect{0, 0, 1900, 1080}), (ScreenRect{960, 0, 940, 1080}));
    EXPECT_EQ(Displays::usablePart(right, ScreenRect{0, 0, 500, 500}), right) << "a work area elsewhere says nothing";
}

}  // namespace
}  // namespace ulv
