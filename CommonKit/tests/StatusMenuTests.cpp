// The status menu's last items, the visibility rule of the status item, its image, and the main menu.
#include "CommonKit/Desktop/MenuSnapshotMaker.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "TestSupportKit/EventLoop.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace ulv {
namespace {

// The menu shortcut modifier, as a snapshot carries it.
constexpr std::int64_t shortcutModifier = 1 << 18;

class StatusMenuTest : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        saved = MenuBar::seams();
        MenuBar::seams().isHub = [this] { return isHub; };
        MenuBar::seams().iconHidden = [this] { return hidden; };
        MenuBar::seams().hubRunning = [this] {
            ++hubAsked;
            return hubRunning;
        };
        MenuBar::seams().hubInstalled = [this] { return hubInstalled; };
    }
    void TearDown() override { MenuBar::seams() = saved; }

    MenuBar::Seams saved;
    bool isHub = false, hidden = false, hubRunning = false, hubInstalled = true;
    int hubAsked = 0;
};

TEST_F(StatusMenuTest, TheFooterEndsEveryStatusMenu) {
    struct Row {
        const char* what;
        bool isHub;
        bool installed;
        std::vector<std::string> titles;
    };
    const Row table[] = {
        {"tool app, hub installed", false, true, {"Settings\u2026", "Ulvastra Settings\u2026", "Quit"}},
        {"tool app, hub missing", false, false, {"Settings\u2026", "Quit"}},
        {"the hub", true, true, {"Ulvastra Settings\u2026", "Quit"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        isHub = row.isHub;
        hubInstalled = row.installed;
        int opened = 0;
        QMenu menu;
        const std::string_view title = row.isHub ? MenuBar::hubSettingsTitle() : MenuBar::settingsTitle;
        for (QAction* item : MenuBar::footer(title, MenuBar::offersHubSettings(), [&] { ++opened; })) {
            item->setParent(&menu);
            menu.addAction(item);
        }
        const MenuSnapshot snapshot = MenuSnapshotMaker::snapshot(&menu);
        std::vector<std::string> titles;
        for (const auto& item : snapshot.items) titles.push_back(item.title);
        EXPECT_EQ(titles, row.titles);
        EXPECT_EQ(snapshot.items.front().key, ",");
        EXPECT_EQ(snapshot.items.front().modifiers, shortcutModifier);
        EXPECT_EQ(snapshot.items.back().key, "q");
        EXPECT_EQ(snapshot.items.back().modifiers, shortcutModifier);
        if (row.titles.size() == 3) {
            EXPECT_EQ(snapshot.items[1].key, "");
        }
        menu.actions().front()->trigger();
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(StatusMenuTest, AToolAppsItemHidesOnlyWhileAskedToAndTheHubRuns) {
    struct Row {
        bool isHub, hidden, hubRunning, shows;
    };
    const Row table[] = {
        {false, false, false, true}, {false, false, true, true}, {false, true, false, true},
        {false, true, true, false},  {true, true, true, true},   {true, false, false, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << "hub " << row.isHub << " hidden " << row.hidden << " running " << row.hubRunning);
        isHub = row.isHub;
        hidden = row.hidden;
        hubRunning = row.hubRunning;
        hubAsked = 0;
        EXPECT_EQ(MenuBar::shows(), row.shows);
        EXPECT_EQ(hubAsked, !row.isHub && row.hidden ? 1 : 0) << "the hub is asked about only when it matters";
    }
}

TEST_F(StatusMenuTest, TheImageComesFromTheBundleOrASymbolOrIsNone) {
    // This test program has no bundle, so no "MenuBarIcon" of its own.
    EXPECT_FALSE(MenuBar::hasOwnIcon());
    auto symbol = MenuBar::icon("MenuBarIcon", 18, "xmark");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->devicePixelRatio(), 2);
    EXPECT_NEAR(symbol->width() / symbol->devicePixelRatio(), 0.85 * 18, 1);
    EXPECT_FALSE(MenuBar::icon("MenuBarIcon", 18, "no.such.symbol"));
}

TEST_F(StatusMenuTest, TheMainMenuHasItsItemsAndEditingOnlyWhenAsked) {
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        QMenuBar* bar = MenuBar::installMainMenu(editing);
        std::vector<std::string> menus;
        for (QAction* a : bar->actions()) menus.push_back(a->text().toStdString());
        ASSERT_EQ(menus.size(), editing ? 3u : 2u);
        EXPECT_EQ(menus[1], "File");
        QMenu* app = bar->actions()[0]->menu();
        EXPECT_EQ(app->actions()[0]->shortcut(), QKeySequence("Ctrl+Q"));
        EXPECT_EQ(bar->actions()[1]->menu()->actions()[0]->text().toStdString(), "Close Window");
        if (editing) {
            std::vector<std::string> items;
            for (QAction* a : bar->actions()[2]->menu()->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
            EXPECT_EQ(items, (std::vector<std::string>{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
            EXPECT_EQ(bar->actions()[2]->menu()->actions()[1]->shortcut(), QKeySequence("Ctrl+Shift+Z"));
        }
    }
}

}  // namespace
}  // namespace ulv
