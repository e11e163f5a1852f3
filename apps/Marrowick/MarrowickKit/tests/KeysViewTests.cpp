// The keyboard-shortcuts view filled from hand-made lists: the empty list, refills that keep their
// views, the group's Start button, fixed and switched-off rows, the outcome line, the list's height.
#include "KeysViewFixture.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace ulv::marrowick {
namespace {

using keysview::dulmere;
using keysview::listOf;
using keysview::shortcutRow;

struct WithApplication : ::testing::Test {
    WithApplication() { ::ulv::test::ensureApplication(); }
};

struct KeysViewTest : WithApplication {
    keysview::ViewActions done;
    KeysView view{done.actions(), 640};
    KeysRowView* rowView(const std::string& id) {
        auto* group = view.group(dulmere().bundleID);
        return group ? group->row({dulmere().bundleID, id}) : nullptr;
    }
};

TEST_F(KeysViewTest, AListWithoutGroupsShowsTheSummaryAndTheEmptyNoteOnly) {
    KeysList::List none;
    none.summary.headline = "No shortcuts";
    view.show(none);
    EXPECT_FALSE(view.empty()->isHidden());
    EXPECT_EQ(view.empty()->text().toStdString(), KeysList::noneWithKeys);
    EXPECT_TRUE(view.listPanel()->isHidden());
    EXPECT_FALSE(view.showsClash());
    view.show(listOf({shortcutRow("a", "Roll up")}));
    EXPECT_TRUE(view.empty()->isHidden());
    EXPECT_FALSE(view.listPanel()->isHidden());
}

TEST_F(KeysViewTest, ARefillKeepsItsGroupRowAndRecorderAndRemakesPillsOnlyWhenTagsChange) {
    const KeysList::Tag clash{SuiteKeys::Severity::clash, "Clash", "Tamsory uses these keys too."};
    view.show(listOf({shortcutRow("a", "Roll up", {clash}), shortcutRow("b", "Roll down")}));
    auto* group = view.group(dulmere().bundleID);
    auto* row = rowView("a");
    auto* recorder = row->recorder();
    ASSERT_TRUE(recorder);
    ASSERT_EQ(row->pills().size(), 1u);
    const auto* pill = row->pills()[0];
    view.show(listOf({shortcutRow("a", "Roll up", {clash}), shortcutRow("b", "Roll down")}));
    EXPECT_EQ(view.group(dulmere().bundleID), group);
    EXPECT_EQ(rowView("a"), row);
    EXPECT_EQ(row->recorder(), recorder);
    EXPECT_EQ(row->pills()[0], pill) << "same tags, same pills";
    EXPECT_FALSE(row->showsLine());
    EXPECT_TRUE(rowView("b")->showsLine());
    view.show(listOf({shortcutRow("b", "Roll down")}));
    EXPECT_EQ(rowView("a"), nullptr) << "a row showing its keys goes with the list";
    EXPECT_FALSE(rowView("b")->showsLine()) << "the first row left shows no line";
}

TEST_F(KeysViewTest, StartShowsOnlyForAGroupNotReadyWhoseAppIsNotRunningAndSwitchesItOn) {
    struct Case {
        KeysList::State state;
        bool running;
        bool shown;
    };
    for (const Case& c : {Case{KeysList::State::ready, true, false}, Case{KeysList::State::notRunning, false, true},
                          Case{KeysList::State::neverSaid, false, true}, Case{KeysList::State::neverSaid, true, false}}) {
        view.show(listOf({shortcutRow("a", "Roll up")}, c.state, c.running));
        auto* start = view.group(dulmere().bundleID)->action();
        EXPECT_EQ(!start->isHidden(), c.shown) << static_cast<int>(c.state) << " " << c.running;
        EXPECT_EQ(start->text().toStdString(), "Start");
        EXPECT_EQ(start->accessibleName().toStdString(), "Start Dulmere");
    }
    view.group(dulmere().bundleID)->action()->click();
    EXPECT_EQ(done.switchedOn, (std::vector<std::string>{dulmere().bundleID}));
}

TEST_F(KeysViewTest, AShortcutThatIsOffSaysSoAndOneThatCannotChangeShowsItsKeysAsText) {
    view.show(listOf({shortcutRow("a", "Roll up", {}, false, false)}));
    auto* row = rowView("a");
    EXPECT_EQ(row->what()->text().toStdString(), "Roll up (off)");
    EXPECT_EQ(row->recorder(), nullptr);
    EXPECT_FALSE(row->fixed()->isHidden());
    EXPECT_EQ(row->fixed()->text().toStdString(), shortcutRow("a", "").entry.display());
    view.show(listOf({shortcutRow("a", "Roll up")}));
    EXPECT_TRUE(row->recorder()) << "a recorder once the row can change again";
    EXPECT_TRUE(row->fixed()->isHidden());
}

TEST_F(KeysViewTest, TheOutcomeLineShowsRefusalsAndWarningsThatSayMoreThanTheTags) {
    const KeysList::Tag clash{SuiteKeys::Severity::clash, "Clash", "Tamsory uses these keys. One of them won't work"};
    struct Case {
        const char* name;
        KeysRecorderOutcome outcome;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases{
        {"refused", KeysRecorderOutcome::refused("Those keys are taken."), "Those keys are taken."},
        {"saved quietly", KeysRecorderOutcome::saved(std::nullopt), std::nullopt},
        {"warning the tags say", KeysRecorderOutcome::saved("Tamsory uses these keys. One of them won't work."),
         std::nullopt},
        {"warning saying more", KeysRecorderOutcome::saved("Tamsory uses these keys. Pick others."),
         "Tamsory uses these keys. Pick others."},
    };
    view.show(listOf({shortcutRow("a", "Roll up", {clash})}));
    auto* row = rowView("a");
    for (const auto& c : cases) {
        row->recorder()->onOutcome(c.outcome);
        EXPECT_EQ(row->shownOutcome(), c.shown) << c.name;
    }
    row->recorder()->onOutcome(KeysRecorderOutcome::refused("No."));
    view.show(listOf({shortcutRow("a", "Roll up", {clash})}));
    EXPECT_EQ(row->shownOutcome(), "No.") << "a refill keeps the outcome";
    row->recorder()->onOutcome(KeysRecorderOutcome::cancelled());
    EXPECT_EQ(row->shownOutcome(), "No.") << "a cancelled recording changes nothing";
    row->recorder()->willBegin();
    EXPECT_EQ(row->shownOutcome(), std::nullopt) << "a new recording hides it";
}

TEST(KeysViewHeightTest, TheListIsNeverTallerThanItsContentNorLowerThan240UnlessItsContentIs) {
    struct Case {
        std::optional<int> visible;
        int summary, content, height;
    };
    for (const Case& c : {Case{1000, 44, 2000, 806}, Case{1000, 44, 100, 100}, Case{std::nullopt, 44, 2000, 606},
                          Case{400, 44, 2000, 240}, Case{400, 44, 200, 200}}) {
        EXPECT_EQ(KeysView::listHeight(c.visible, c.summary, c.content), c.height)
            << c.visible.value_or(-1) << " " << c.content;
    }
}

}  // namespace
}  // namespace ulv::marrowick
