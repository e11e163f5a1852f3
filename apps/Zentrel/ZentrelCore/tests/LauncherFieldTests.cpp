// The launcher's width and place over a box, the name it fills in, clicks on that name, and Return.
#include "ZentrelCore/Launcher/LauncherField.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

using LauncherField::OnReturn;

const Rect area(0, 25, 1440, 875);

TEST(LauncherField, WidthFollowsTheBoxWithinItsLimits) {
    const std::pair<double, double> table[] = {{200, 280}, {296, 280}, {300, 284}, {476, 460}, {600, 460}};
    for (const auto& [boxWidth, width] : table) EXPECT_EQ(LauncherField::width(Rect(100, 100, boxWidth, 200)), width) << boxWidth;
}

TEST(LauncherField, LeftEdgeIsCentredButKeptInsideTheUsableArea) {
    struct Row {
        const char* name;
        Rect box;
        double width;
        Rect within;
        double left;
    };
    const Row table[] = {
        {"centred", Rect(400, 300, 600, 300), 460, area, 470},
        {"against the right edge", Rect(1240, 300, 200, 300), 280, area, 1440 - 280 - 8},
        {"against the left edge", Rect(0, 300, 200, 300), 280, area, 8},
        {"an area too narrow: the left limit wins", Rect(0, 300, 200, 300), 280, Rect(100, 0, 200, 800), 108},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LauncherField::left(row.box, row.width, row.within), row.left);
    }
}

TEST(LauncherField, PanelIsFiftySixTallAndFortyMoreARowAndStandsBelowTheBoxTop) {
    struct Row {
        const char* name;
        Rect box;
        Rect within;
        std::size_t rows;
        Rect frame;
    };
    const Row table[] = {
        {"no rows", Rect(400, 200, 600, 300), area, 0, Rect(470, 254, 460, 56)},
        {"one row: the field, the row and 8 below it", Rect(400, 200, 600, 300), area, 1, Rect(470, 254, 460, 104)},
        {"six rows", Rect(400, 200, 600, 300), area, 6, Rect(470, 254, 460, 304)},
        {"a box 200 tall: 36 below its top", Rect(400, 200, 300, 200), area, 2, Rect(408, 236, 284, 144)},
        {"a box 500 tall: 60 below its top", Rect(400, 200, 300, 500), area, 2, Rect(408, 260, 284, 144)},
        {"a box low on the screen: room kept for six rows", Rect(400, 700, 300, 200), area, 0,
         Rect(408, 900 - 304 - 8, 284, 56)},
        {"an area less than 320 tall: 8 below its top", Rect(400, 100, 300, 200), Rect(0, 100, 1440, 300), 3,
         Rect(408, 108, 284, 184)},
        {"against the right edge, 8 inside", Rect(1240, 200, 200, 200), area, 0, Rect(1440 - 280 - 8, 236, 280, 56)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const double width = LauncherField::width(row.box);
        EXPECT_EQ(LauncherField::frame(row.box, row.within, width, row.rows), row.frame);
    }
}

TEST(LauncherField, ReturnOpensMovesGivesUpOrDoesNothing) {
    struct Row {
        std::string text;
        bool hasChoice, movesWhenEmpty;
        OnReturn result;
    };
    const Row table[] = {
        {"pad", true, false, OnReturn::openTheChosenApp},
        {"", true, false, OnReturn::openTheChosenApp},
        {"", false, true, OnReturn::moveTheFrontWindow},
        {"", false, false, OnReturn::giveUpTheBox},
        {"  \t ", false, false, OnReturn::giveUpTheBox},
        {" \t", false, true, OnReturn::moveTheFrontWindow},
        {"zzz", false, true, OnReturn::nothing},
        {"\n", false, false, OnReturn::nothing},  // only blanks and tabs count as nothing typed
    };
    for (const auto& row : table) {
        SCOPED_TRACE("'" + row.text + "'");
        EXPECT_EQ(LauncherField::onReturn(row.text, row.hasChoice, row.movesWhenEmpty), row.result);
    }
}

TEST(LauncherField, FillsInTheFrontAppByPathElseByName) {
    const std::vector<AppEntry> apps{
        {"Sketch Pad", "/Applications/Sketch Pad.app"},
        {"R\u00E9sum\u00E9", "/usr/share/applications/resume.desktop"},
        {"Terminal", "/usr/share/applications/org.example.Terminal.desktop"},
        {"Terminal", "/home/u/.local/share/applications/terminal.desktop"},
    };
    struct Row {
        const char* name;
        std::optional<std::string_view> frontName, frontPath;
        std::optional<std::size_t> filled;
    };
    const Row table[] = {
        {"by path", "Another Name", "/home/u/.local/share/applications/terminal.desktop", 3},
        {"by name when the path is unknown", "terminal", "/opt/elsewhere/terminal", 2},
        {"by name without a path", "SKETCH PAD", std::nullopt, 0},
        {"accents do not matter", "resume", std::nullopt, 1},
        {"an empty name", "", "/nowhere", std::nullopt},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt},
        {"no such app", "Mail", std::nullopt, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const auto filled = LauncherField::filledIn(row.frontName, row.frontPath, apps);
        if (row.filled) {
            EXPECT_EQ(filled, apps[*row.filled]);
        } else {
            EXPECT_EQ(filled, std::nullopt);
        }
    }
}

TEST(LauncherField, AClickSelectsTheWholeNameFilledInUntilTheTextChanges) {
    EXPECT_TRUE(LauncherField::clickSelectsAll("Terminal", "Terminal", false));
    EXPECT_FALSE(LauncherField::clickSelectsAll("Terminal", "Terminal", true));
    EXPECT_FALSE(LauncherField::clickSelectsAll("Terminalx", "Terminal", false));
    EXPECT_FALSE(LauncherField::clickSelectsAll("Terminal", std::nullopt, false));
    EXPECT_FALSE(LauncherField::clickSelectsAll("", "", false));
}

}  // namespace
}  // namespace ulv::zentrel
