// The hub's status menu: each app's row by its state, the apps' own menus as submenus, what a choice
// sends back, and the snapshots the hub keeps.
#include "HubFixture.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"
#include "TestSupportKit/EventLoop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace ulv::marrowick {
namespace {

const bool application = test::applicationForEveryTest();

using Item = MenuSnapshot::Item;

Item item(std::string title) { return Item{.title = std::move(title)}; }

struct MenuTest : HubFixture {
    std::map<std::string, AppStatus> statuses;
    std::vector<std::string> calls;
    std::vector<std::string> said;
    std::unique_ptr<HubStatusMenu> menu;
    std::vector<std::unique_ptr<QAction>> kept;

    MenuTest() {
        HubMenu::Source source{
            {fennic(), orrelan()},
            [this](const ManagedApp& app) {
                auto status = statuses.contains(app.bundleID) ? statuses[app.bundleID] : AppStatus();
                if (status.isRunning) status.menu = menu->snapshot(app.bundleID);
                return status;
            },
            [this](const ManagedApp& app) { calls.push_back("settings " + app.name); },
            [this](const ManagedApp& app) { calls.push_back("quit " + app.name); },
            [this](const ManagedApp& app) { calls.push_back("on " + app.name); },
            [this](const ManagedApp& app) { calls.push_back("report " + app.name); },
            [this](const ManagedApp& app, const std::vector<std::int64_t>& path, const std::string& title) {
                std::string text = "choose " + app.name + " [";
                for (auto i : path) text += std::to_string(i) + ",";
                calls.push_back(text + "] " + title);
            },
        };
        menu = std::make_unique<HubStatusMenu>(source, [this](const LogMessage& m) { said.push_back(m.text()); });
    }
    void running(const ManagedApp& app, bool enabled = true) {
        statuses[app.bundleID] = AppStatus::plain(true, true, enabled, std::nullopt, ControlProtocol::version, {}, {});
    }
    std::vector<QAction*> build() {
        auto items = menu->items();
        for (auto* made : items) kept.emplace_back(made);
        return items;
    }
    static std::vector<std::string> titles(const std::vector<QAction*>& items) {
        std::vector<std::string> all;
        for (auto* action : items) all.push_back(action->text().section(u'\t', 0, 0).toStdString() + (action->isVisible() ? "" : " (alt)"));
        return all;
    }
    // The app's submenu as the platform fills it when it is about to show.
    QMenu* opened(const ManagedApp& app) {
        AppMenu* delegate = menu->delegate(app.bundleID);
        if (!delegate) return nullptr;
        auto* sub = static_cast<QMenu*>(delegate->parent());
        Q_EMIT sub->aboutToShow();
        return sub;
    }
};

TEST_F(MenuTest, EachAppsRowFollowsWhetherItIsOnAndWhatItsMenuHolds) {
    running(fennic());
    menu->took(MenuSnapshot({item("Settings\u2026"), Item::separatorItem(), item("Ulvastra Settings\u2026"),
                             Item{.title = "Hidden", .hidden = true}, item("Quit")}),
               fennic());
    statuses[orrelan().bundleID] = AppStatus::plain(true, false, true, std::nullopt, ControlProtocol::version, {}, {});
    auto rows = build();
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Dulmere", "Quit Dulmere (alt)", "Launch Quistel"}))
        << "a menu of only the footer makes no submenu";
    // Alt pressed in the open menu swaps the row for its alternate; released, it swaps back.
    QMenu open;
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&open, &altDown);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Dulmere (alt)", "Quit Dulmere", "Launch Quistel"}));
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(&open, &altUp);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Dulmere", "Quit Dulmere (alt)", "Launch Quistel"}));
    rows[0]->trigger();
    rows[1]->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"settings Dulmere", "quit Dulmere"}));

    calls.clear();
    running(orrelan());
    rows[2]->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"quit Quistel"})) << "the state at the choice decides";
    menu->forget(fennic().bundleID);
    EXPECT_EQ(titles(build()), (std::vector<std::string>{"Quit Dulmere", "Quit Quistel"})) << "no menu known";
}

// Only Alt held alone stands for the alternates' modifier mask; Super, or Alt with another modifier,
// leaves the rows as they are.
struct Held {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;  // held before the key went down, as X11 reports a press
    bool swapped;
};

struct AlternateTest : MenuTest, ::testing::WithParamInterface<Held> {};

TEST_P(AlternateTest, TheQuitAlternateShowsWhileAltAloneIsHeld) {
    running(fennic());
    menu->took(MenuSnapshot({item("Settings\u2026"), item("Quit")}), fennic());
    auto rows = build();
    QMenu open;
    QKeyEvent down(QEvent::KeyPress, GetParam().key, GetParam().modifiers);
    QCoreApplication::sendEvent(&open, &down);
    EXPECT_EQ(titles(rows), GetParam().swapped
                                ? (std::vector<std::string>{"Dulmere (alt)", "Quit Dulmere", "Launch Quistel"})
                                : (std::vector<std::string>{"Dulmere", "Quit Dulmere (alt)", "Launch Quistel"}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AlternateTest,
    ::testing::Values(Held{"altAlone", Qt::Key_Alt, Qt::AltModifier, true},
                      Held{"superAlone", Qt::Key_Super_L, Qt::MetaModifier, false},
                      Held{"metaAlone", Qt::Key_Meta, Qt::MetaModifier, false},
                      Held{"altWhileSuperIsHeld", Qt::Key_Alt, Qt::MetaModifier, false},
                      Held{"shiftWhileAltIsHeld", Qt::Key_Shift, Qt::AltModifier, false},
                      Held{"ctrlWhileAltIsHeld", Qt::Key_Control, Qt::AltModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ANoteFollowsTheNameInTheSecondColumnUnlessItSaysRunningAndAnInstalledAppIsEnabled) {
    running(fennic());
    statuses[orrelan().bundleID] = AppStatus::plain(true, true, false, std::nullopt, ControlProtocol::version, {}, {});
    auto rows = build();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text().toStdString(), "Quit Dulmere");
    EXPECT_EQ(rows[1]->text().toStdString(), "Quit Quistel\t" + statuses[orrelan().bundleID].summary());
    EXPECT_TRUE(rows[0]->isEnabled());

    statuses[fennic().bundleID] = AppStatus::plain(false, false, {}, {}, {}, {}, {});
    statuses[orrelan().bundleID].quitting = AppStatus::Quitting::asked;
    rows = build();
    EXPECT_FALSE(rows[0]->isEnabled()) << "not installed";
    EXPECT_FALSE(rows[1]->isEnabled()) << "asked to quit";
    statuses[orrelan().bundleID].quitting = AppStatus::Quitting::overdue;
    EXPECT_TRUE(build()[1]->isEnabled());
}

TEST_F(MenuTest, AnAppThatCrashedHasItsReportIndentedBelowItsRow) {
    statuses[fennic().bundleID] = AppStatus::plain(true, false, true, {}, {}, {}, {});
    statuses[fennic().bundleID].crashedAt = Date(800000000);
    auto rows = build();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1]->text().trimmed().toStdString(), "Show Crash Report");
    EXPECT_EQ(AppMenu::indentOf(*rows[1]), 1);
    rows[1]->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"report Dulmere"}));
}

TEST_F(MenuTest, AnItemOfANestedMenuIsChosenByItsPathAndTheTitleTheAppGaveIt) {
    running(fennic());
    Item nested = item("More");
    nested.items = std::vector<Item>{item("A"), Item::separatorItem(), item("Save & Close\tNow")};
    menu->took(MenuSnapshot({item("Ulvastra Settings\u2026"), item("One"), Item{.title = "Off", .hidden = true},
                             Item{.title = "Tools", .header = true}, nested, item("Quit")}),
               fennic());
    build();
    QMenu* sub = opened(fennic());
    ASSERT_TRUE(sub);
    std::vector<std::string> shown;
    for (auto* action : sub->actions()) shown.push_back(action->isSeparator() ? "[" + action->text().toStdString() + "]" : action->text().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "[Tools]", "More", "Quit"})) << "the hub's own settings are left out";
    QMenu* more = sub->actions()[2]->menu();
    ASSERT_TRUE(more);
    ASSERT_EQ(more->actions().size(), 3);
    QAction* chosen = more->actions()[2];
    EXPECT_EQ(chosen->text().toStdString(), "Save && Close Now") << "no mnemonic, no shortcut column";
    chosen->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"choose Dulmere [4,2,] Save & Close\tNow"}));
}

TEST_F(MenuTest, ANestedHubSettingsEntryIsShownWhereATopLevelOneIsNot) {
    running(fennic());
    Item nested = item("More");
    nested.items = std::vector<Item>{item("Ulvastra Settings\u2026")};
    menu->took(MenuSnapshot({item("Ulvastra Settings\u2026"), nested}), fennic());
    build();
    QMenu* sub = opened(fennic());
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->actions().size(), 1);
    ASSERT_TRUE(sub->actions()[0]->menu());
    EXPECT_EQ(sub->actions()[0]->menu()->actions()[0]->text().toStdString(), "Ulvastra Settings\u2026");
}

struct Shown {
    const char* name;
    Item entry;
    int indent;
    QKeySequence key;
    bool checked;
    bool enabled;
    friend void PrintTo(const Shown& shown, std::ostream* os) { *os << shown.name; }
};
struct ItemShapeTest : MenuTest, ::testing::WithParamInterface<Shown> {};

TEST_P(ItemShapeTest, AnEntryShowsItsIndentKeyStateAndWhetherItIsEnabled) {
    running(fennic());
    menu->took(MenuSnapshot({GetParam().entry}), fennic());
    build();
    QMenu* sub = opened(fennic());
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->actions().size(), 1);
    QAction* shown = sub->actions()[0];
    EXPECT_EQ(AppMenu::indentOf(*shown), GetParam().indent);
    EXPECT_EQ(shown->shortcut(), GetParam().key);
    EXPECT_EQ(shown->isChecked(), GetParam().checked);
    EXPECT_EQ(shown->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ItemShapeTest,
    ::testing::Values(Shown{"plain", Item{.title = "A"}, 0, {}, false, true},
                      Shown{"indentClamped", Item{.title = "A", .indent = 20}, 15, {}, false, true},
                      Shown{"negativeIndent", Item{.title = "A", .indent = -3}, 0, {}, false, true},
                      Shown{"modifiersBelowZero", Item{.title = "A", .key = "k", .modifiers = -1}, 0,
                            QKeySequence(Qt::Key_K), false, true},
                      Shown{"withCtrlAndShift",
                            Item{.title = "A", .key = "k",
                                 .modifiers = static_cast<std::int64_t>(
                                     ModifierFlags::eventFlags(Qt::ControlModifier | Qt::ShiftModifier))},
                            0, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K)), false, true},
                      Shown{"checkedAndDisabled", Item{.title = "A", .enabled = false, .checked = true}, 0, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AnOpenSubmenuIsRebuiltWhenAChangedMenuArrivesAndTheSameMenuChangesNothing) {
    running(fennic());
    EXPECT_TRUE(menu->took(MenuSnapshot({item("One")}), fennic()));
    EXPECT_FALSE(menu->took(MenuSnapshot({item("One")}), fennic()));
    EXPECT_TRUE(menu->took(MenuSnapshot({item("One"), item("Two")}), fennic()));
    EXPECT_EQ(said, (std::vector<std::string>{"menu: Dulmere's taken over the link (1 items)"})) << "logged once";
    build();
    QMenu* sub = opened(fennic());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->actions().size(), 2);
    menu->took(MenuSnapshot({item("Three")}), fennic());
    EXPECT_EQ(sub->actions().size(), 1) << "rebuilt under the user's eyes";
    Q_EMIT sub->aboutToHide();
    menu->took(MenuSnapshot({item("Four"), item("Five")}), fennic());
    EXPECT_EQ(sub->actions().size(), 1) << "a closed submenu waits until it is asked";
}

TEST_F(MenuTest, TakingNoMenuRemovesTheAppsEntryInsteadOfKeepingAnEmptyOne) {
    running(fennic());
    EXPECT_FALSE(menu->took(std::nullopt, fennic())) << "nothing kept, nothing changed";
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(menu->took(MenuSnapshot({item("One")}), fennic()));
    EXPECT_TRUE(menu->took(std::nullopt, fennic()));
    EXPECT_FALSE(menu->snapshot(fennic().bundleID));
    EXPECT_EQ(titles(build()), (std::vector<std::string>{"Quit Dulmere", "Launch Quistel"}))
        << "the app's row without a menu, never an empty submenu";
}

// The managed apps started over the real status menu, with Dulmere running and answering the link
// with `answer`; the menu they made.
HubStatusMenu* startWithTheRealMenu(HubFixture& hub, std::function<SuiteReply(const SuiteCommand&)> answer) {
    auto made = hub.neighbours.neighbours();
    HubStatusMenu* real = nullptr;
    made.hubMenu = [&](HubMenu::Source source) {
        auto menu = std::make_unique<HubStatusMenu>(std::move(source), [](const LogMessage&) {});
        real = menu.get();
        return menu;
    };
    hub.speaking(HubFixture::fennic());
    hub.link->receiver(HubFixture::fennic().bundleID)->start(std::move(answer));
    hub.start(HubFixture::fennic(), 40, false);
    HubServices services{hub.workspace, hub.messenger, hub.link->sender(), hub.said, hub.clock, [](const LogMessage&) {}};
    hub.apps = std::make_unique<Apps>(services, hub.settings, made, hub.searches.factory(), Apps::Options{});
    hub.apps->startUp();
    return real;
}

TEST_F(HubFixture, AnAppsMenuIsDroppedWhenItsProcessEnds) {
    HubStatusMenu* real = startWithTheRealMenu(*this, [](const SuiteCommand&) {
        return SuiteReply(Plist::Dictionary{{std::string(ControlProtocol::Menu::items), MenuSnapshot({item("One")}).plist()}});
    });
    ASSERT_TRUE(real);
    ASSERT_TRUE(apps->status(fennic()).menu);
    EXPECT_EQ(apps->status(fennic()).menu->items.size(), 1u);
    end(40);
    EXPECT_FALSE(real->snapshot(fennic().bundleID));
    EXPECT_FALSE(apps->status(fennic()).menu);
}

// What a running app answers to the hub's "menu" command: a readable menu, no menu at all, or bytes
// that do not read as one. Either of the last two leaves the app without a menu in the hub.
struct MenuAnswer {
    const char* name;
    std::optional<Plist> items;
};

struct MenuAnswerTest : HubFixture, ::testing::WithParamInterface<MenuAnswer> {};

TEST_P(MenuAnswerTest, AnAnswerWithoutAReadableMenuRemovesTheAppsMenu) {
    bool answersMenu = true;
    HubStatusMenu* real = startWithTheRealMenu(*this, [&](const SuiteCommand&) {
        if (answersMenu)
            return SuiteReply(Plist::Dictionary{{std::string(ControlProtocol::Menu::items), MenuSnapshot({item("One")}).plist()}});
        Plist::Dictionary values;
        if (GetParam().items) values.emplace(std::string(ControlProtocol::Menu::items), *GetParam().items);
        return SuiteReply(std::move(values));
    });
    ASSERT_TRUE(real);
    ASSERT_TRUE(apps->status(fennic()).menu);

    answersMenu = false;
    apps->askForMenu(fennic());
    EXPECT_FALSE(real->snapshot(fennic().bundleID));
    EXPECT_FALSE(apps->status(fennic()).menu) << "no empty menu of 0 items is kept";
}

INSTANTIATE_TEST_SUITE_P(Answers, MenuAnswerTest,
                         ::testing::Values(MenuAnswer{"withoutItems", std::nullopt},
                                           MenuAnswer{"withUnreadableItems", Plist(std::string("not a menu"))}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv::marrowick
