// Which menu command makes a new window, what is pressed under it, and which windows are the app's here.
#include "ZentrelCore/Menus/NewWindowRule.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

using NewWindowRule::Press;

MenuCommand item(std::string menu, int index, std::string title, bool enabled = true,
                 std::optional<std::string> key = std::nullopt, std::optional<int> modifiers = std::nullopt) {
    return MenuCommand{std::move(menu), index, std::move(title), enabled, std::move(key), modifiers};
}

TEST(NewWindowRule, CandidatesAreTheBestEnabledCommandOfEachRule) {
    struct Row {
        const char* name;
        std::vector<MenuCommand> menus;
        std::vector<std::size_t> candidates;
        std::optional<std::string> unavailable;
    };
    const Row table[] = {
        {"New Window, then a named window",
         {item("Files", 1, "About"), item("File", 3, "New Finder Window"), item("File", 3, "New Window"), item("Edit", 4, "Undo")},
         {2, 1}, std::nullopt},
        {"private, incognito and tab windows match no title rule",
         {item("File", 3, "New Private Window"), item("File", 3, "New Incognito Window"), item("File", 3, "New Tab Window"),
          item("File", 3, "New Tab")},
         {}, std::nullopt},
        {"New Document and New, in the File menu only",
         {item("Window", 5, "New Document"), item("File", 3, "New"), item("File", 3, "New Document")}, {2, 1}, std::nullopt},
        {"one command for two rules counts once",
         {item("File", 3, "New Window"), item("File", 3, "New Window")}, {0}, std::nullopt},
        {"without the usual menus: Command-N in the application menu",
         {item("Game", 1, "Start", true, "N", 0), item("Play", 2, "New Game", true, "N", 0)}, {0}, std::nullopt},
        {"without the usual menus: Command-N in the menu after it is not one",
         {item("Game", 1, "Start", true, "N", 2), item("Play", 2, "New Window", true, "N", 0)}, {}, std::nullopt},
        {"without the usual menus: the key is exact",
         {item("Game", 1, "Start", true, "n", 0)}, {}, std::nullopt},
        {"only a disabled New Window", {item("File", 3, "New Window", false)}, {}, "New Window"},
        {"a disabled command of a better rule does not stand in the way",
         {item("File", 3, "New Window", false), item("File", 3, "New")}, {1}, std::nullopt},
        {"without the usual menus, a disabled Command-N", {item("Game", 1, "Start", false, "N", 0)}, {}, "Start"},
        {"rules are exact and case-sensitive", {item("file", 3, "new window"), item("File", 3, "New window")}, {}, std::nullopt},
        {"no menus", {}, {}, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NewWindowRule::candidates(row.menus), row.candidates);
        EXPECT_EQ(NewWindowRule::unavailable(row.menus), row.unavailable);
    }
}

TEST(NewWindowRule, WhatIsPressedUnderACandidate) {
    struct Row {
        const char* name;
        std::string title;
        std::vector<std::string> kinds;
        Press press;
    };
    const Row table[] = {
        {"no submenu", "New Window", {}, Press::itself()},
        {"a New Window with a submenu: its first item", "New Window", {"Plain", "Fancy"}, Press::kindAt(0)},
        {"New: an ellipsis item is passed over", "New", {"Document\u2026", "Window"}, Press::kindAt(1)},
        {"New: three full stops too", "New", {"Window..."}, Press::nothing()},
        {"New: private and incognito never", "New", {"Private Window", "Incognito Window", "Document"}, Press::kindAt(2)},
        {"New: the window rule before the others", "New", {"Document", "Editor Window", "New Window"}, Press::kindAt(2)},
        {"New: a named window", "New", {"Project", "Editor Window"}, Press::kindAt(1)},
        {"New: New Document", "New", {"Project", "New Document"}, Press::kindAt(1)},
        {"New: nothing that makes a window", "New", {"Project", "Folder"}, Press::nothing()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NewWindowRule::press(row.title, row.kinds), row.press);
    }
}

TEST(WindowKind, StandardWindowsAndDialogsOfAHiddenOrMinimizedApp) {
    struct Row {
        bool standard, dialog, appHidden, minimized, hasMinimizeButton, ordinary;
    };
    const Row table[] = {
        {true, false, false, false, false, true},
        {false, true, false, false, true, false},  // a dialog of a visible app
        {false, true, true, false, true, true},
        {false, true, false, true, true, true},
        {false, true, true, true, false, false},   // no minimize button
        {false, false, true, true, true, false},
    };
    for (const auto& r : table) {
        EXPECT_EQ(WindowKind::isOrdinary(r.standard, r.dialog, r.appHidden, r.minimized, r.hasMinimizeButton), r.ordinary)
            << r.standard << r.dialog << r.appHidden << r.minimized << r.hasMinimizeButton;
    }
}

TEST(Elsewhere, WhichListedWindowsCountAndWhereTheyLie) {
    EXPECT_TRUE(Elsewhere::counts(0, 1, 100, 60));
    EXPECT_FALSE(Elsewhere::counts(3, 1, 800, 600));
    EXPECT_FALSE(Elsewhere::counts(0, 0, 800, 600));
    EXPECT_FALSE(Elsewhere::counts(0, 1, 99.5, 600));
    EXPECT_FALSE(Elsewhere::counts(0, 1, 800, 59));

    EXPECT_FALSE(Elsewhere::isOnAnotherDesktop({}, {1}));       // its desktops unknown: here
    EXPECT_FALSE(Elsewhere::isOnAnotherDesktop({2}, {}));       // no desktop known in view: here
    EXPECT_FALSE(Elsewhere::isOnAnotherDesktop({2, 1}, {1, 5}));
    EXPECT_TRUE(Elsewhere::isOnAnotherDesktop({2, 3}, {1, 5}));

    EXPECT_TRUE(Elsewhere::asksForNewWindowHere(0, 2));
    EXPECT_FALSE(Elsewhere::asksForNewWindowHere(1, 2));
    EXPECT_FALSE(Elsewhere::asksForNewWindowHere(0, 0));
}

}  // namespace
}  // namespace ulv::zentrel
