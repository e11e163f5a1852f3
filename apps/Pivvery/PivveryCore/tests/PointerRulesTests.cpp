// The highlight's fixed rules: bounding its numbers, the ring's width, which controls are live, the
// styles and curves, and a colour's text both ways.
#include "PivveryCore/Rules/Easing.h"
#include "PivveryCore/Rules/Hex.h"
#include "PivveryCore/Rules/HighlightStyle.h"
#include "PivveryCore/Rules/Limits.h"
#include "PivveryCore/Rules/SettingsLive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace ulv::pivvery {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(Limits, UnusableNumbersTakeTheStandardAndOthersAreBroughtIntoRange) {
    struct Case { const char* name; Limit limit; std::optional<double> value; double clamped; };
    const Case cases[] = {
        {"size of nothing", Limits::highlightSize, std::nullopt, 72},
        {"size of NaN", Limits::highlightSize, nan, 72},
        {"size of infinity", Limits::highlightSize, infinity, 72},
        {"size of minus infinity", Limits::highlightSize, -infinity, 72},
        {"size of 500", Limits::highlightSize, 500, 240},
        {"size of 10", Limits::highlightSize, 10, 24},
        {"size of 100", Limits::highlightSize, 100, 100},
        {"size at its lower bound", Limits::highlightSize, 24, 24},
        {"opacity of 0", Limits::highlightOpacity, 0, 0.1},
        {"opacity above 1", Limits::highlightOpacity, 1.5, 1},
        {"idle delay of 0", Limits::idleDelay, 0, 0.2},
        {"fade in of 0 is allowed", Limits::appearTime, 0, 0},
        {"fade out of 0 is allowed", Limits::fadeTime, 0, 0},
        {"negative fade out", Limits::fadeTime, -1, 0},
        {"fade in too long", Limits::appearTime, 2, 1.5},
        {"ring of NaN", Limits::ringThickness, nan, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(c.limit.clamped(c.value), c.clamped) << c.name;
}

TEST(Limits, TheStandardsLieWithinTheirBounds) {
    for (const Limit& limit : {Limits::highlightSize, Limits::highlightOpacity, Limits::ringThickness,
                               Limits::appearTime, Limits::fadeTime, Limits::idleDelay}) {
        EXPECT_LE(limit.lower, limit.standard);
        EXPECT_LE(limit.standard, limit.upper);
    }
}

TEST(Limits, TheRingNeverCoversMoreThanHalfTheRadius) {
    struct Case { double width; double size; double drawn; };
    const Case cases[] = {
        {5, 72, 5},
        {24, 24, 6},
        {0.5, 72, 1},
        {30, 240, 24},
        {nan, 8, 2},
        {infinity, 240, 5},
        {24, 96, 24},
        {24, 40, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Limits::ringThicknessForSize(c.width, c.size), c.drawn) << c.width << " for size " << c.size;
}

// Which controls are live under one set of switches; everything not listed is greyed out.
struct Switches {
    const char* name;
    bool enabled, highlightOn, clicksOn, ring, hideWhenStill;
    std::set<SettingsControl> live;
};

TEST(SettingsLive, EachControlIsLiveOnlyWhereItHasAnEffect) {
    using enum SettingsControl;
    const std::set<SettingsControl> highlightControls{style, size, strength, colour, appear, easing, fadeSwitch,
                                                      fadeTime};
    auto with = [](std::set<SettingsControl> a, std::initializer_list<SettingsControl> more) {
        a.insert(more);
        return a;
    };
    const Switches cases[] = {
        {"the app off, every other switch on", false, true, true, true, true, {}},
        {"the app off, every other switch off", false, false, false, false, false, {}},
        {"highlight and clicks off", true, false, false, true, true, {highlightSwitch, clicksSwitch}},
        {"highlight off, clicks on", true, false, true, true, true, {highlightSwitch, clicksSwitch, clickColours}},
        {"everything on", true, true, true, true, true,
         with(highlightControls, {highlightSwitch, clicksSwitch, thickness, idle, clickColours})},
        {"the disc greys the thickness but not the size", true, true, true, false, true,
         with(highlightControls, {highlightSwitch, clicksSwitch, idle, clickColours})},
        {"no fade when still greys the wait, not the fade-out time", true, true, true, true, false,
         with(highlightControls, {highlightSwitch, clicksSwitch, thickness, clickColours})},
        {"clicks off greys their colours", true, true, false, true, true,
         with(highlightControls, {highlightSwitch, clicksSwitch, thickness, idle})},
    };
    for (const auto& c : cases)
        for (SettingsControl control : allSettingsControls)
            EXPECT_EQ(SettingsLive::isLive(control, c.enabled, c.highlightOn, c.clicksOn, c.ring, c.hideWhenStill),
                      c.live.contains(control))
                << c.name << ", control " << static_cast<int>(control);
}

TEST(HighlightStyle, StoredWordsAndTitlesInTheirOrder) {
    ASSERT_EQ(allHighlightStyles.size(), 2u);
    EXPECT_EQ(rawValue(allHighlightStyles[0]), "ring");
    EXPECT_EQ(title(HighlightStyle::ring), "Ring");
    EXPECT_EQ(rawValue(allHighlightStyles[1]), "disc");
    EXPECT_EQ(title(HighlightStyle::disc), "Filled Circle");
    for (HighlightStyle style : allHighlightStyles) EXPECT_EQ(highlightStyleFromRaw(rawValue(style)), style);
    for (const char* unknown : {"", "Ring", "circle", "disc "})
        EXPECT_EQ(highlightStyleFromRaw(unknown), std::nullopt) << unknown;
}

TEST(Easing, StoredWordsTitlesAndCurvePointsInTheirOrder) {
    struct Case { Easing easing; const char* raw; const char* title; ControlPoints points; };
    const Case cases[] = {
        {Easing::linear, "linear", "Steady", {0, 0, 1, 1}},
        {Easing::easeIn, "easeIn", "Start Slow", {0.42, 0, 1, 1}},
        {Easing::easeOut, "easeOut", "End Slow", {0, 0, 0.58, 1}},
        {Easing::easeInOut, "easeInOut", "Slow at Both Ends", {0.42, 0, 0.58, 1}},
    };
    ASSERT_EQ(allEasings.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allEasings[i], c.easing) << c.raw;
        EXPECT_EQ(rawValue(c.easing), c.raw);
        EXPECT_EQ(title(c.easing), c.title);
        EXPECT_EQ(controlPoints(c.easing), c.points) << c.raw;
        EXPECT_EQ(easingFromRaw(c.raw), c.easing);
    }
    for (const char* unknown : {"", "EaseIn", "ease-in", "easeOut\n"})
        EXPECT_EQ(easingFromRaw(unknown), std::nullopt) << unknown;
}

TEST(Hex, ReadsSixDigitsOfEitherCaseAfterAtMostOneHash) {
    const Colour yellow{1, 214.0 / 255, 10.0 / 255};
    struct Case { const char* text; std::optional<Colour> colour; };
    const Case cases[] = {
        {"FFD60A", yellow},
        {"ffd60a", yellow},
        {"fFd60A", yellow},
        {"#FFD60A", yellow},
        {"#ffd60a", yellow},
        {"000000", Colour{0, 0, 0}},
        {"FFFFFF", Colour{1, 1, 1}},
        {"##FFD60A", std::nullopt},
        {" FFD60A", std::nullopt},
        {"FFD60A ", std::nullopt},
        {"FFD60", std::nullopt},
        {"FFD60A0", std::nullopt},
        {"+FFD60A", std::nullopt},
        {"+FD60A", std::nullopt},
        {"-FD60A", std::nullopt},
        {"FFD60G", std::nullopt},
        {"FD6", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"0xFFD6", std::nullopt},
        {"FFD6\xEF\xBC\x90" "A", std::nullopt},  // a full-width zero counts as no digit
        {"FFD60A\xCC\x81", std::nullopt},        // a combining accent on the last digit
    };
    for (const auto& c : cases) EXPECT_EQ(Hex::components(c.text), c.colour) << "\"" << c.text << "\"";
}

TEST(Hex, WritesEachPartLimitedAndRoundedAsTwoUpperCaseDigits) {
    struct Case { double red, green, blue; const char* text; };
    const Case cases[] = {
        {1, 0.84, 0.04, "FFD60A"},
        {-1, 2, 0.5, "00FF80"},
        {0.002, 0, 0, "010000"},  // 0.51 rounds up
        {0, 0.001, 0, "000000"},  // 0.255 rounds down
        {0, 0, 0, "000000"},
        {1, 1, 1, "FFFFFF"},
        {10.0 / 255, 132.0 / 255, 1, "0A84FF"},
        {nan, 1, 0, "00FF00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex::text(c.red, c.green, c.blue), c.text);
}

TEST(Hex, EveryTextItWritesReadsBackToTheSameText) {
    for (int v = 0; v < 256; ++v) {
        const double part = v / 255.0;
        const std::string written = Hex::text(part, 1 - part, part);
        const auto read = Hex::components(written);
        ASSERT_TRUE(read) << written;
        EXPECT_EQ(Hex::text(*read), written);
        EXPECT_EQ(Hex::rounded(*read), *read);
    }
    const Colour rounded = Hex::rounded({0.33, 0.61, 0.97});
    EXPECT_EQ(Hex::text(rounded), "549CF7");
    EXPECT_EQ(rounded, (Colour{84.0 / 255, 156.0 / 255, 247.0 / 255}));
}

}  // namespace
}  // namespace ulv::pivvery
