// The keyboard-shortcuts window's model: groups, tags, summary, button and spoken texts.
#include "MarrowickCore/Keys/KeysList.h"

#include "MarrowickCore/Catalogue/Catalogue.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using namespace KeysList;
using SuiteKeys::Entry;
using SuiteKeys::Kind;
using SuiteKeys::Severity;

const int ctrlShift = SuiteKeys::control | SuiteKeys::shift;

const ManagedApp& app(std::size_t at) { return Catalogue::apps()[at]; }
const ManagedApp& zentrel() { return app(1); }
const ManagedApp& orrelan() { return app(2); }
const ManagedApp& fennic() { return app(4); }
const ManagedApp& pivvery() { return app(5); }

Entry shortcut(const ManagedApp& owner, std::string id, int modifiers, std::int64_t keyCode, std::string label,
               bool changeable = true) {
    return Entry(owner.bundleID, std::move(id), Kind::shortcut, modifiers, keyCode, std::move(label), "act", changeable,
                 true);
}

Listed listed(const ManagedApp& owner, bool running, std::optional<std::vector<Entry>> keys, bool installed = true) {
    auto status = AppStatus::read(owner.bundleID, installed, running, {});
    status.keys = std::move(keys);
    return {owner, status};
}

TEST(KeysList, NothingInstalled) {
    const auto list = make({listed(fennic(), false, std::nullopt, false), listed(orrelan(), true, std::vector<Entry>{}, false)});
    EXPECT_TRUE(list.groups.empty());
    EXPECT_EQ(list.empty(), std::string(noneWithKeys));
    EXPECT_EQ(list.summary, (Summary{0, 0, "No overlaps or clashes", "No overlaps or clashes"}));
    EXPECT_EQ(list.button, (Button{"Show Shortcuts\u2026", false, "Show Shortcuts"}));
}

TEST(KeysList, WhichAppsHaveGroups) {
    const auto list = make({
        listed(zentrel(), true, std::nullopt),              // has keys, never said: a group
        listed(orrelan(), true, std::vector<Entry>{}),      // said none: no group
        listed(pivvery(), true, std::nullopt),              // has no keys: no group
        listed(fennic(), false, std::vector<Entry>{shortcut(fennic(), "Shading.shortcut", ctrlShift, 13, "W")}, false),
    });
    ASSERT_EQ(list.groups.size(), 1u);
    EXPECT_EQ(list.groups[0].state, State::neverSaid);
    EXPECT_TRUE(list.groups[0].rows.empty());
    EXPECT_EQ(list.groups[0].heading(), "Brellide \u00B7 open once to see key combinations");
    EXPECT_EQ(list.empty(), std::nullopt);
}

TEST(KeysList, RunningAppsCountAndAStoppedAppIsTaggedAgainstEveryone) {
    const auto a = shortcut(fennic(), "Shading.shortcut", ctrlShift, 13, "W");
    const auto b = shortcut(orrelan(), "Orrelan.show", ctrlShift, 13, "W");
    const auto c = shortcut(zentrel(), "Zentrel.other", ctrlShift, 13, "W");
    const auto list = make({listed(fennic(), true, std::vector<Entry>{a}), listed(orrelan(), true, std::vector<Entry>{b}),
                            listed(zentrel(), false, std::vector<Entry>{c})});
    EXPECT_EQ(list.summary.clashes, 1);
    EXPECT_TRUE(list.summary.hasClash());
    EXPECT_EQ(list.summary.status, "1 clash");
    EXPECT_EQ(list.summary.headline, "1 clash, no overlaps");
    EXPECT_EQ(list.button, (Button{"\u26A0 Show Shortcuts\u2026", true, "Show Shortcuts, 1 clash"}));

    ASSERT_EQ(list.groups.size(), 3u);
    const auto& runningRow = list.groups[0].rows.at(0);
    ASSERT_EQ(runningRow.tags.size(), 1u);
    EXPECT_EQ(runningRow.tags[0].title, "Clash");
    EXPECT_TRUE(runningRow.changeable);
    EXPECT_FALSE(runningRow.dimmed);

    const auto& stopped = list.groups[2];
    EXPECT_EQ(stopped.state, State::notRunning);
    EXPECT_EQ(stopped.heading(), "Brellide \u00B7 not running, skipped in shortcut checks");
    const auto& stoppedRow = stopped.rows.at(0);
    EXPECT_TRUE(stoppedRow.dimmed);
    EXPECT_FALSE(stoppedRow.changeable);
    ASSERT_EQ(stoppedRow.tags.size(), 1u);
    EXPECT_EQ(stoppedRow.tags[0].severity, Severity::clash);
    EXPECT_EQ(stoppedRow.tags[0].title, "2 clashes");
    const auto full = SuiteKeys::findings({a, b, c});
    EXPECT_EQ(stoppedRow.tags[0].sentence, *full[1].warning(c) + " " + *full[2].warning(c));
}

TEST(KeysList, AnAppsOwnWarningIsAClashTagButNoFinding) {
    auto own = shortcut(fennic(), "Shading.shortcut", ctrlShift, 13, "W");
    own.appWarning = "Linux already uses this.";
    const auto list = make({listed(fennic(), true, std::vector<Entry>{own})});
    const auto& row = list.groups.at(0).rows.at(0);
    EXPECT_EQ(row.tags, (std::vector<Tag>{{Severity::clash, "Clash", "Linux already uses this."}}));
    EXPECT_EQ(list.summary.clashes, 0);
    EXPECT_EQ(row.tagsSpoken(), "Clash: Linux already uses this.");
}

TEST(KeysList, SummaryTexts) {
    auto finding = [](Severity severity) {
        SuiteKeys::Finding f{severity, shortcut(fennic(), "a", 1, 1, "A"), shortcut(orrelan(), "b", 1, 1, "A"), "x", "y"};
        return f;
    };
    const auto c = finding(Severity::clash), o = finding(Severity::overlap);
    EXPECT_EQ(summary({c, c, o}), (Summary{2, 1, "2 clashes, 1 overlap", "2 clashes, 1 overlap"}));
    EXPECT_EQ(summary({o, o}), (Summary{0, 2, "2 overlaps, no clashes", "2 overlaps"}));
    EXPECT_EQ(button(summary({c, o, o, o})).accessibilityLabel, "Show Shortcuts, 1 clash, 3 overlaps");
    EXPECT_EQ(button(summary({o})), (Button{"Show Shortcuts\u2026", false, "Show Shortcuts, 1 overlap"}));
}

TEST(KeysList, SpokenTexts) {
    EXPECT_EQ(spoken(SuiteKeys::Keys(0), Kind::shortcut), "no key combination set");
    EXPECT_EQ(spoken(SuiteKeys::Keys(ctrlShift), Kind::shortcut), "press Ctrl Shift");
    EXPECT_EQ(spoken(SuiteKeys::Keys(ctrlShift), Kind::held), "hold Ctrl Shift");
    EXPECT_EQ(spoken(SuiteKeys::Keys(ctrlShift), Kind::click), "hold Ctrl Shift and click");
    EXPECT_EQ(spoken(SuiteKeys::Keys(ctrlShift, 13, "W"), Kind::shortcut), "press Ctrl Shift W");
    EXPECT_EQ(spoken(SuiteKeys::Keys(0, 122, "F1"), Kind::shortcut), "press F1");
    EXPECT_EQ(how(Kind::held), "hold");
    EXPECT_EQ(how(Kind::click), "hold + click");
    EXPECT_EQ(how(Kind::shortcut), "press");

    const auto fixed = shortcut(fennic(), "Shading.either", ctrlShift, 13, "W", false);
    const auto list = make({listed(fennic(), true, std::vector<Entry>{fixed})});
    const auto& row = list.groups.at(0).rows.at(0);
    EXPECT_FALSE(row.changeable);
    EXPECT_EQ(row.name(), "Dulmere, act");
    EXPECT_EQ(row.spoken(State::ready), "Dulmere, act, press Ctrl Shift W, combines two sets of keys, can't be edited separately");
    auto off = fixed;
    off.on = false;
    Row offRow{off, "press", false, true, {}};
    EXPECT_EQ(offRow.spoken(State::notRunning),
              "Dulmere, act, press Ctrl Shift W, switched off, not running, skipped in shortcut checks");
    EXPECT_EQ(offRow.spoken(State::neverSaid), "Dulmere, act, press Ctrl Shift W, switched off");
}

TEST(KeysList, RowByKey) {
    const auto a = shortcut(fennic(), "Shading.shortcut", ctrlShift, 13, "W");
    const auto list = make({listed(fennic(), true, std::vector<Entry>{a})});
    ASSERT_TRUE(list.row({fennic().bundleID, "Shading.shortcut"}));
    EXPECT_EQ(list.row({fennic().bundleID, "Shading.shortcut"})->entry, a);
    EXPECT_EQ(list.row({fennic().bundleID, "nothing"}), std::nullopt);
    EXPECT_EQ(list.row({orrelan().bundleID, "Shading.shortcut"}), std::nullopt);
    EXPECT_LT((Row::Key{"a", "z"}), (Row::Key{"b", "a"}));
}

}  // namespace
}  // namespace ulv::marrowick
