// The strip's text, its text contrast on a tint, and keeping strips on a screen after the displays change.
#include "ShadingCore/Strip/Contrast.h"
#include "ShadingCore/Strip/StripAfterDisplays.h"
#include "ShadingCore/Strip/StripTitle.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(StripTitle, AddsTheAppNameOnlyWhenTheTitleLacksIt) {
    struct Case { const char* title; const char* app; const char* text; };
    const Case cases[] = {
        {"Report.txt", "TextEdit", "Report.txt \u2014 TextEdit"},
        {"Notes — textedit backup", "TextEdit", "Notes — textedit backup"},
        {"TEXTEDIT", "TextEdit", "TEXTEDIT"},
        {"", "TextEdit", "TextEdit"},
        {"Report.txt", "", "Report.txt"},
        {"", "", ""},
        {"Stra\u00DFe", "STRASSE", "Stra\u00DFe"},
        {"\u00C9T\u00C9 2024", "\u00e9t\u00e9", "\u00C9T\u00C9 2024"},
        {"Inbox", "Mail", "Inbox \u2014 Mail"},
        {"Mai", "Mail", "Mai \u2014 Mail"},
        {"bad \xFF byte", "Mail", "bad \xFF byte \u2014 Mail"},
        {"bad \xFF byte mail", "mail", "bad \xFF byte mail"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripTitle::text(c.title, c.app), c.text) << c.title << " / " << c.app;
}

TEST(Contrast, DarkTextOnlyAboveTheLuminanceThreshold) {
    struct Case { const char* name; double r, g, b; bool dark; };
    const Case cases[] = {
        {"white", 1, 1, 1, true},
        {"black", 0, 0, 0, false},
        {"grey 0.46", 0.46, 0.46, 0.46, false},
        {"grey 0.47", 0.47, 0.47, 0.47, true},
        {"pure red", 1, 0, 0, true},
        {"pure green", 0, 1, 0, true},
        {"pure blue", 0, 0, 1, false},
        {"saturated purple", 0.5, 0, 1, false},
        {"saturated yellow", 1, 0.9, 0, true},
        {"dark linear part", 0.04, 0.04, 0.04, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Contrast::prefersDarkText(c.r, c.g, c.b), c.dark) << c.name;
    EXPECT_NEAR(Contrast::luminance(0.46, 0.46, 0.46), 0.1789, 5e-5);
    EXPECT_NEAR(Contrast::luminance(0.47, 0.47, 0.47), 0.1873, 5e-5);
    EXPECT_NEAR(Contrast::luminance(1, 0, 0), 0.2126, 1e-12);
    EXPECT_NEAR(Contrast::luminance(0, 0, 1), 0.0722, 1e-12);
    EXPECT_NEAR(Contrast::luminance(0.04, 0.04, 0.04), 0.04 / 12.92, 1e-12) << "the linear part below 0.04045";
}

TEST(StripAfterDisplays, OnAScreenNeeds40PointsAcrossAndHalfTheStripsHeight) {
    const Rect screen(0, 0, 1440, 900);
    struct Case { const char* name; Rect strip; bool on; };
    const Case cases[] = {
        {"overlapping 100 by 15 of 30", Rect(-300, 885, 400, 30), true},
        {"overlapping 100 by 14 of 30", Rect(-300, 886, 400, 30), false},
        {"overlapping 39 by 30", Rect(1401, 100, 400, 30), false},
        {"overlapping 40 by 30", Rect(1400, 100, 400, 30), true},
        {"touching the right edge", Rect(1440, 100, 400, 30), false},
        {"touching the bottom edge", Rect(100, 900, 400, 30), false},
        {"inside", Rect(100, 100, 400, 30), true},
    };
    for (const auto& c : cases) EXPECT_EQ(StripAfterDisplays::isOnAScreen(c.strip, {screen}), c.on) << c.name;
    EXPECT_FALSE(StripAfterDisplays::isOnAScreen(Rect(100, 100, 400, 30), {})) << "no screens";
    EXPECT_TRUE(StripAfterDisplays::isOnAScreen(Rect(1500, 100, 400, 30), {screen, Rect(1440, 0, 1920, 1080)}))
        << "on the second screen";
}

TEST(StripAfterDisplays, OnlyAStripOnNoScreenAndHeldByNoBoardIsBroughtBack) {
    EXPECT_TRUE(StripAfterDisplays::isBroughtOntoAScreen(false, false));
    EXPECT_FALSE(StripAfterDisplays::isBroughtOntoAScreen(false, true));
    EXPECT_FALSE(StripAfterDisplays::isBroughtOntoAScreen(true, false));
    EXPECT_FALSE(StripAfterDisplays::isBroughtOntoAScreen(true, true));
}

TEST(StripAfterDisplays, PlacedMovesTheLeastAndNarrowsToTheScreen) {
    const Rect screen(100, 50, 400, 300);
    struct Case { const char* name; Rect strip; Rect placed; };
    const Case cases[] = {
        {"wider than the screen", Rect(0, 100, 500, 30), Rect(100, 100, 400, 30)},
        {"hanging 50 past the right edge", Rect(250, 100, 300, 30), Rect(200, 100, 300, 30)},
        {"left of the screen", Rect(-400, 100, 300, 30), Rect(100, 100, 300, 30)},
        {"above the screen", Rect(150, -20, 300, 30), Rect(150, 50, 300, 30)},
        {"below the screen", Rect(150, 900, 300, 30), Rect(150, 320, 300, 30)},
        {"inside", Rect(150, 100, 300, 30), Rect(150, 100, 300, 30)},
        {"taller than the screen", Rect(150, 0, 300, 500), Rect(150, -150, 300, 500)},
    };
    for (const auto& c : cases) EXPECT_EQ(StripAfterDisplays::placed(c.strip, screen), c.placed) << c.name;
}

}  // namespace
}  // namespace ulv
