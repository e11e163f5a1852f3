// The hub menu's entries and the How to Use window's paragraphs.
#include "MarrowickCore/Menu/HowToUse.h"
#include "MarrowickCore/Menu/HubMenuRow.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Suite::App;
using SuiteKeys::Entry;
using SuiteKeys::Kind;

const HubMenuRows::Footer footer{"Settings\u2026", "Ulvastra Settings\u2026", "Quit"};

MenuSnapshot::Item item(std::string title, bool separator = false, bool hidden = false) {
    MenuSnapshot::Item made;
    made.title = std::move(title);
    made.separator = separator;
    made.hidden = hidden;
    return made;
}

TEST(HubMenuRow, Kinds) {
    const MenuSnapshot own({item("Roll Up All"), item("Quit")});
    const MenuSnapshot onlyStandard({item("", true), item("Secret", false, true), item("Settings\u2026"),
                                     item("Ulvastra Settings\u2026"), item("Quit")});
    EXPECT_EQ(HubMenuRows::kind(true, std::nullopt, footer), HubMenuRow::launchOrQuit);
    EXPECT_EQ(HubMenuRows::kind(false, own, footer), HubMenuRow::launchOrQuit);
    EXPECT_EQ(HubMenuRows::kind(true, own, footer), HubMenuRow::submenu);
    EXPECT_EQ(HubMenuRows::kind(true, onlyStandard, footer), HubMenuRow::settingsWithQuit);
    EXPECT_EQ(HubMenuRows::kind(true, MenuSnapshot(), footer), HubMenuRow::settingsWithQuit);
    EXPECT_TRUE(HubMenuRows::hasOwnItems(onlyStandard, {}));
    EXPECT_FALSE(HubMenuRows::hasOwnItems(MenuSnapshot(), {}));
}

TEST(HubMenuRow, Notes) {
    EXPECT_EQ(HubMenuRows::note("Running"), std::nullopt);
    EXPECT_EQ(HubMenuRows::note("Not running"), std::nullopt);
    EXPECT_EQ(HubMenuRows::note("running"), "running");
    EXPECT_EQ(HubMenuRows::note("Needs permission"), "Needs permission");
}

Entry entry(std::string id, Kind kind, int modifiers, std::optional<std::int64_t> keyCode = std::nullopt,
            std::optional<std::string> label = std::nullopt, bool on = true) {
    return Entry("com.quembly.fennic.dev", std::move(id), kind, modifiers, keyCode, std::move(label), "x", true, on);
}

const std::string fennicStandard =
    "Ctrl+Shift-click the title bar to roll up a window. You can allow clicks anywhere in the window in Settings. "
    "Double-click the bar to roll the window down. Press Ctrl+Shift+W to roll the active window up or down. Press "
    "Ctrl+Shift+A to roll up every window on the current desktop. If any windows are already rolled up, this rolls "
    "them all down instead. Boards stay as they are.";

TEST(HowToUse, StandardKeysWhenTheAppReportedNone) {
    const auto lines = HowToUse::lines({App::fennic}, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (HowToUse::Line{App::fennic, fennicStandard, true}));
    EXPECT_TRUE(HowToUse::saysWhereToChangeKeys(lines));
}

TEST(HowToUse, ReportedKeysAndWordings) {
    const int ctrlAlt = SuiteKeys::control | SuiteKeys::option;
    const auto lines = HowToUse::lines(
        {App::fennic}, {{App::fennic,
                         {entry("Shading.click", Kind::shortcut, ctrlAlt, 40, "K"),
                          entry("Shading.all", Kind::shortcut, 5, 0, "A", false)}}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "Press Ctrl+Alt+K, keep its modifier keys held and click the title bar to roll up a window. You can "
              "allow clicks anywhere in the window in Settings. Double-click the bar to roll the window down. Press "
              "Ctrl+Shift+W to roll the active window up or down.");

    const auto orrelan = HowToUse::lines(
        {App::orrelan}, {{App::orrelan, {entry("Orrelan.show", Kind::shortcut, SuiteKeys::command, 49, "Space")}}});
    ASSERT_EQ(orrelan.size(), 1u);
    EXPECT_TRUE(orrelan[0].text.starts_with("Press Super+Space and keep its modifier keys held."));
    EXPECT_EQ(HowToUse::lines({App::zentrel}, {})[0].text.substr(0, 21), "Hold Super+Ctrl+Alt a");
}

TEST(HowToUse, EveryFeatureOffLeavesNoLine) {
    const std::vector<Entry> off{entry("Shading.click", Kind::click, 5, std::nullopt, std::nullopt, false),
                                 entry("Shading.shortcut", Kind::shortcut, 5, 13, "W", false),
                                 entry("Shading.all", Kind::shortcut, 5, 0, "A", false)};
    const auto lines = HowToUse::lines({App::fennic, App::halvane, App::hub}, {{App::fennic, off}});
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(HowToUse::nothingToShow(true), "The features covered here are all turned off.");
    EXPECT_EQ(HowToUse::nothingToShow(false), "No apps from the suite are installed yet.");
    EXPECT_TRUE(HowToUse::lines({}, {}).empty());
    EXPECT_FALSE(HowToUse::saysWhereToChangeKeys({}));
}

TEST(HowToUse, LinesWithoutKeysInSuiteOrder) {
    const auto lines = HowToUse::lines({App::pivvery, App::gorrish}, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].app, App::gorrish);
    EXPECT_EQ(lines[0].text,
              "Choose New Board from the panel menu. Drag a window onto the board to pin it. Move the board and the "
              "window follows. Drag one board onto the title bar of another to group them as tabs.");
    EXPECT_EQ(lines[1].app, App::pivvery);
    EXPECT_FALSE(HowToUse::saysWhereToChangeKeys(lines));
}

}  // namespace
}  // namespace ulv::marrowick
