// Overlaps and clashes between the apps' shortcuts: the sentences, the findings and the warning
// shown while a shortcut is set.
#include "CommonCore/Keys/SuiteKeysFinding.h"

#include <gtest/gtest.h>

#include <cctype>

namespace ulv {
namespace {

using SuiteKeys::Entry;
using SuiteKeys::Finding;
using SuiteKeys::Kind;
using SuiteKeys::Severity;
using SuiteKeys::SystemShortcut;

constexpr int ctrl = SuiteKeys::control, opt = SuiteKeys::option, shift = SuiteKeys::shift,
              cmd = SuiteKeys::command;

// Dulmere, Quistel and Brellide are the display names of these three.
const std::string fennic = "com.quembly.fennic.dev";
const std::string orrelan = "com.quembly.orrelan.dev";
const std::string zentrel = "com.quembly.zentrel.dev";

Entry held(const std::string& app, int mods, std::string what = "roll up", std::string id = "held") {
    return Entry(app, std::move(id), Kind::held, mods, std::nullopt, std::nullopt, std::move(what), true, true);
}
Entry click(const std::string& app, int mods, std::string what = "roll up", std::string id = "click") {
    return Entry(app, std::move(id), Kind::click, mods, std::nullopt, std::nullopt, std::move(what), true, true);
}
Entry shortcut(const std::string& app, int mods, std::optional<std::int64_t> keyCode,
               std::optional<std::string> label, std::string what = "roll up", bool either = false,
               std::string id = "shortcut") {
    Entry e(app, std::move(id), Kind::shortcut, mods, keyCode, std::move(label), std::move(what), true, true);
    e.either = either;
    return e;
}
Entry off(Entry e) {
    e.on = false;
    return e;
}

struct Meeting {
    std::string_view name;
    Entry mine;
    Entry theirs;
    std::optional<Severity> severity;
    std::string sentence;
};

const Meeting meetings[] = {
    {"click against click", click(fennic, opt), click(orrelan, opt), Severity::clash,
     "Alt+click also triggers Quistel's action (roll up). Both actions run at once."},
    {"click against held", click(fennic, opt), held(orrelan, opt), Severity::overlap,
     "In Alt+click, Alt also triggers Quistel's action (roll up). Pausing on Alt before clicking can "
     "trigger Quistel."},
    {"held against click", held(fennic, opt), click(orrelan, opt), Severity::overlap,
     "Alt starts Quistel's key combination, Alt+click (roll up). Pausing on Alt before clicking can "
     "trigger Dulmere."},
    {"held against the same held", held(fennic, ctrl | opt), held(orrelan, ctrl | opt), Severity::clash,
     "Ctrl+Alt also triggers Quistel's action (roll up). Both actions run at once."},
    {"held within held", held(fennic, opt), held(orrelan, opt | shift), Severity::overlap,
     "Alt is part of Quistel's key combination, Alt+Shift (roll up). Pausing on Alt as you press or "
     "release Alt+Shift can trigger Dulmere."},
    {"held including held", held(fennic, opt | shift), held(orrelan, opt), Severity::overlap,
     "Alt+Shift includes Quistel's key combination, Alt (roll up). Pausing on Alt as you press or "
     "release Alt+Shift can trigger Quistel."},
    {"held against an either shortcut on its keys", held(fennic, opt),
     shortcut(orrelan, opt, 49, "Space", "roll up", true), Severity::clash,
     "You keep holding Alt after pressing Quistel's shortcut, Alt+Space (roll up). Both actions run at "
     "once."},
    {"held against a shortcut on its keys", held(fennic, opt), shortcut(orrelan, opt, 49, "Space"),
     Severity::overlap,
     "Alt is part of Quistel's shortcut, Alt+Space (roll up). Pausing on Alt before Space can trigger "
     "Dulmere."},
    {"held against an unlabelled shortcut", held(fennic, opt), shortcut(orrelan, opt, 40, std::nullopt),
     Severity::overlap,
     "Alt is part of Quistel's shortcut, Alt+Key 40 (roll up). Pausing on Alt before the key can trigger "
     "Dulmere."},
    {"held within an either shortcut", held(fennic, opt), shortcut(orrelan, opt | shift, 49, "Space", "roll up", true),
     Severity::overlap,
     "Alt is part of Quistel's shortcut, Alt+Shift+Space (roll up). Pausing on Alt as you press "
     "Alt+Shift before Space can trigger Dulmere."},
    {"either shortcut against held on its keys", shortcut(fennic, opt, 49, "Space", "peek", true),
     held(orrelan, opt), Severity::clash,
     "In Alt+Space, you keep holding Alt after Space. This also triggers Quistel's action (roll up). Both "
     "actions run at once."},
    {"shortcut against held on its keys", shortcut(fennic, opt, 49, "Space"), held(orrelan, opt),
     Severity::overlap,
     "In Alt+Space, Alt also triggers Quistel's action (roll up). Pausing on Alt before Space can trigger "
     "Quistel."},
    {"unlabelled shortcut against held on its keys", shortcut(fennic, opt, 40, std::nullopt), held(orrelan, opt),
     Severity::overlap,
     "In Alt+Key 40, Alt also triggers Quistel's action (roll up). Pausing on Alt before the key can "
     "trigger Quistel."},
    {"shortcut including held", shortcut(fennic, opt | shift, 49, "Space"), held(orrelan, opt), Severity::overlap,
     "In Alt+Shift+Space, Alt+Shift includes Quistel's key combination, Alt (roll up). Pausing on Alt "
     "as you press Alt+Shift before Space can trigger Quistel."},
    {"the same shortcut under another label", shortcut(fennic, cmd, 40, "K"), shortcut(orrelan, cmd, 40, "L"),
     Severity::clash, "Super+K is also Quistel's shortcut (roll up). Only one app can use it."},
    {"the same key without modifiers", shortcut(fennic, 0, 122, "F1"), shortcut(orrelan, 0, 122, "F1"),
     Severity::clash, "F1 is also Quistel's shortcut (roll up). Only one app can use it."},
    {"other app without a suite name", held(fennic, ctrl | opt), held("org.example.tools", ctrl | opt),
     Severity::clash, "Ctrl+Alt also triggers org.example.tools' action (roll up). Both actions run at once."},
    {"other app ending in a capital S", held(fennic, ctrl | opt), held("org.example.TOOLS", ctrl | opt),
     Severity::clash, "Ctrl+Alt also triggers org.example.TOOLS's action (roll up). Both actions run at once."},
    {"own app without a suite name", held("org.example.tools", opt), click(orrelan, opt), Severity::overlap,
     "Alt starts Quistel's key combination, Alt+click (roll up). Pausing on Alt before clicking can "
     "trigger org.example.tools."},

    {"held Ctrl against held Alt", held(fennic, ctrl), held(orrelan, opt), std::nullopt, ""},
    {"held nothing against held nothing", held(fennic, 0), held(orrelan, 0), std::nullopt, ""},
    {"held nothing against held Alt", held(fennic, 0), held(orrelan, opt), std::nullopt, ""},
    {"held nothing against a shortcut without modifiers", held(fennic, 0), shortcut(orrelan, 0, 122, "F1"),
     std::nullopt, ""},
    {"click nothing against click nothing", click(fennic, 0), click(orrelan, 0), std::nullopt, ""},
    {"click within held", click(fennic, opt), held(orrelan, opt | shift), std::nullopt, ""},
    {"held including click", held(fennic, opt | shift), click(orrelan, opt), std::nullopt, ""},
    {"click against a shortcut", click(fennic, opt), shortcut(orrelan, opt, 49, "Space"), std::nullopt, ""},
    {"shortcut against a click", shortcut(fennic, opt, 49, "Space"), click(orrelan, opt), std::nullopt, ""},
    {"held including a shortcut's modifiers", held(fennic, opt | shift), shortcut(orrelan, opt, 49, "Space"),
     std::nullopt, ""},
    {"shortcut within held", shortcut(fennic, opt, 49, "Space"), held(orrelan, opt | shift), std::nullopt, ""},
    {"shortcuts on other keys", shortcut(fennic, cmd, 40, "K"), shortcut(orrelan, cmd, 37, "K"), std::nullopt, ""},
    {"shortcuts with other modifiers", shortcut(fennic, cmd, 40, "K"), shortcut(orrelan, cmd | opt, 40, "K"),
     std::nullopt, ""},
    {"shortcuts without key codes", shortcut(fennic, cmd, std::nullopt, std::nullopt),
     shortcut(orrelan, cmd, std::nullopt, std::nullopt), std::nullopt, ""},
};

void PrintTo(const Meeting& row, std::ostream* os) { *os << row.name; }

class MeetingCase : public testing::TestWithParam<Meeting> {};

TEST_P(MeetingCase, WarningAboutGivesTheSentenceForTheTwoKinds) {
    const Meeting& m = GetParam();
    auto said = SuiteKeys::warningAbout(m.mine, m.theirs);
    if (!m.severity) {
        EXPECT_EQ(said, std::nullopt);
        return;
    }
    ASSERT_TRUE(said);
    EXPECT_EQ(said->first, *m.severity);
    EXPECT_EQ(said->second, m.sentence);
}

TEST_P(MeetingCase, TheOtherSideMeetsWithTheSameSeverity) {
    const Meeting& m = GetParam();
    auto back = SuiteKeys::warningAbout(m.theirs, m.mine);
    EXPECT_EQ(back.has_value(), m.severity.has_value());
    if (back && m.severity) {
        EXPECT_EQ(back->first, *m.severity);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeetingCase, testing::ValuesIn(meetings),
                         [](const testing::TestParamInfo<Meeting>& info) {
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(SuiteKeysSeverity, OrdersOverlapBeforeClashAndReadsOnlyItsRawValues) {
    EXPECT_LT(Severity::overlap, Severity::clash);
    EXPECT_EQ(SuiteKeys::rawValue(Severity::overlap), 0);
    EXPECT_EQ(SuiteKeys::rawValue(Severity::clash), 1);
    EXPECT_EQ(SuiteKeys::severityFromRaw(0), Severity::overlap);
    EXPECT_EQ(SuiteKeys::severityFromRaw(1), Severity::clash);
    for (std::int64_t raw : {-1, 2, 100}) EXPECT_EQ(SuiteKeys::severityFromRaw(raw), std::nullopt);
}

TEST(SuiteKeysFindings, TwoHeldOnTheSameKeysClashWithTheSentenceForEachSide) {
    const Entry a = held(fennic, ctrl | opt, "peek");
    const Entry b = held(orrelan, ctrl | opt, "roll up");
    const std::vector<Finding> expected{
        Finding{Severity::clash, a, b, "Ctrl+Alt also triggers Quistel's action (roll up). Both actions run at once.",
                "Ctrl+Alt also triggers Dulmere's action (peek). Both actions run at once."}};
    EXPECT_EQ(SuiteKeys::findings({a, b}), expected);
}

TEST(SuiteKeysFindings, HeldWithinHeldGivesEachSideItsOwnSentence) {
    const Entry a = held(fennic, opt, "peek");
    const Entry b = held(orrelan, opt | shift, "roll up");
    auto found = SuiteKeys::findings({a, b});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].severity, Severity::overlap);
    EXPECT_EQ(found[0].firstWarning,
              "Alt is part of Quistel's key combination, Alt+Shift (roll up). Pausing on Alt as you press "
              "or release Alt+Shift can trigger Dulmere.");
    EXPECT_EQ(found[0].secondWarning,
              "Alt+Shift includes Dulmere's key combination, Alt (peek). Pausing on Alt as you press or "
              "release Alt+Shift can trigger Dulmere.");
}

TEST(SuiteKeysFindings, TakesTheGreaterSeverityOfTheTwoSides) {
    // Held against an either shortcut is a clash from both sides; any finding carries that.
    const Entry a = shortcut(fennic, opt, 49, "Space", "peek", true);
    const Entry b = held(orrelan, opt);
    auto found = SuiteKeys::findings({a, b});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].severity, Severity::clash);
}

TEST(SuiteKeysFindings, OnlyEntriesThatAreOnOfDifferentCountedAppsMeet) {
    const Entry a = shortcut(fennic, cmd, 40, "K");
    const Entry sameApp = shortcut(fennic, cmd, 40, "K", "other", false, "other");
    const Entry b = shortcut(orrelan, cmd, 40, "L");
    struct Row {
        std::string_view name;
        std::vector<Entry> entries;
        std::optional<std::set<std::string>> counting;
        std::size_t found;
    };
    const Row table[] = {
        {"two apps", {a, b}, std::nullopt, 1},
        {"one app", {a, sameApp}, std::nullopt, 0},
        {"one is off", {a, off(b)}, std::nullopt, 0},
        {"counting both", {a, b}, std::set<std::string>{fennic, orrelan}, 1},
        {"counting one", {a, b}, std::set<std::string>{fennic}, 0},
        {"counting none", {a, b}, std::set<std::string>{}, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(SuiteKeys::findings(row.entries, row.counting).size(), row.found);
    }
}

TEST(SuiteKeysFindings, ComeInTheOrderOfTheirPairs) {
    const Entry a = held(fennic, opt, "a", "a");
    const Entry x = held(fennic, ctrl, "x", "x");
    const Entry b = held(orrelan, opt, "b", "b");
    const Entry c = held(zentrel, opt, "c", "c");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& f : SuiteKeys::findings({c, a, x, b})) pairs.emplace_back(f.first.id, f.second.id);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"c", "a"}, {"c", "b"}, {"a", "b"}}));
}

TEST(SuiteKeysFinding, WarningForAnEntryMatchesItsAppAndId) {
    const Entry a = held(fennic, opt, "peek", "peek");
    const Entry b = held(orrelan, opt, "roll", "roll");
    const Finding f{Severity::clash, a, b, "about a", "about b"};
    Entry aRecordedAgain = a;
    aRecordedAgain.modifiers = ctrl;
    struct Row {
        std::string_view name;
        Entry entry;
        std::optional<std::string> warning;
    };
    const Row table[] = {
        {"first", a, "about a"},
        {"second", b, "about b"},
        {"first with other keys", aRecordedAgain, "about a"},
        {"first's id in another app", held(zentrel, opt, "peek", "peek"), std::nullopt},
        {"another id of the first's app", held(fennic, opt, "peek", "other"), std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(f.warning(row.entry), row.warning);
    }
}

const std::string linuxUsesCommandK =
    "Linux already uses Super+K, so this shortcut may not work. Choose another or turn off the Linux shortcut in "
    "the desktop's settings \u203A Keyboard \u203A Keyboard Shortcuts.";
const std::string cautionCommandK = "Using Super+K here overrides its usual action in every app.";
const std::string quistelHasCommandK = "Super+K is also Quistel's shortcut (roll up). Only one app can use it.";
const std::string brellideHeldCommand =
    "In Super+K, Super also triggers Brellide's action (roll up). Pausing on Super before K can trigger Brellide.";

TEST(SuiteKeysWarning, GathersEveryWarningForTheEntryBeingSetClashesFirst) {
    const Entry setting = shortcut(fennic, cmd, 40, "K", "peek");
    const Entry quistelK = shortcut(orrelan, cmd, 40, "K");
    const Entry brellideHeld = held(zentrel, cmd);
    const std::vector<SystemShortcut> systemK{SystemShortcut(ctrl, 40), SystemShortcut(cmd, 40)};
    struct Row {
        std::string_view name;
        Entry setting;
        std::vector<Entry> against;
        std::vector<SystemShortcut> system;
        std::optional<std::set<std::string>> counting;
        std::optional<std::string> warning;
    };
    const Row table[] = {
        {"other apps, the system and the caution", setting, {brellideHeld, quistelK}, systemK, std::nullopt,
         quistelHasCommandK + " " + linuxUsesCommandK + " " + brellideHeldCommand + " " + cautionCommandK},
        {"the caution alone", setting, {}, {}, std::nullopt, cautionCommandK},
        {"the system alone on its low four bits", shortcut(fennic, ctrl | opt, 40, "K"), {},
         {SystemShortcut(ctrl | opt | 16, 40)}, std::nullopt,
         "Linux already uses Ctrl+Alt+K, so this shortcut may not work. Choose another or turn off the Linux "
         "shortcut in the desktop's settings \u203A Keyboard \u203A Keyboard Shortcuts."},
        {"a system shortcut on another key", setting, {}, {SystemShortcut(cmd, 41)}, std::nullopt, cautionCommandK},
        {"own app and entries that are off are skipped", setting,
         {shortcut(fennic, cmd, 40, "K", "x", false, "x"), off(quistelK)}, {}, std::nullopt, cautionCommandK},
        {"counting nobody leaves the system and the caution", setting, {brellideHeld, quistelK}, systemK,
         std::set<std::string>{}, linuxUsesCommandK + " " + cautionCommandK},
        {"counting one app", setting, {brellideHeld, quistelK}, {}, std::set<std::string>{orrelan},
         quistelHasCommandK + " " + cautionCommandK},
        {"a text two apps would both give is given once", setting,
         {quistelK, shortcut("com.quembly.orrelan", cmd, 40, "K")}, {}, std::nullopt,
         quistelHasCommandK + " " + cautionCommandK},
        {"held keys get no system text or caution", held(fennic, cmd), {quistelK}, {SystemShortcut(cmd, 40)},
         std::nullopt,
         "Super is part of Quistel's shortcut, Super+K (roll up). Pausing on Super before K can trigger Dulmere."},
        {"a click gets nothing from shortcuts or the system", click(fennic, cmd), {quistelK},
         {SystemShortcut(cmd, 40)}, std::nullopt, std::nullopt},
        {"a shortcut without a key code gets no system text", shortcut(fennic, cmd, std::nullopt, std::nullopt),
         {}, {SystemShortcut(cmd, 0)}, std::nullopt, std::nullopt},
        {"nothing to say", shortcut(fennic, ctrl | opt, 40, "K"), {brellideHeld}, {SystemShortcut(cmd, 40)},
         std::nullopt, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(SuiteKeys::warning(row.setting, row.against, row.system, row.counting), row.warning);
    }
}

}  // namespace
}  // namespace ulv
