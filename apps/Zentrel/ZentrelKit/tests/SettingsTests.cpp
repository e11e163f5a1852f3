// Brellide's settings over a store in memory: what stored values read as, what each setter writes,
// logs and tells, the refusals, and the entry offered to the hub and its changes.
#include "ZentrelKit/Settings/Settings.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/WritesKept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv::zentrel {
namespace {

const Keys controlOptionCommand = Keys::control | Keys::option | Keys::command;

TEST(ZentrelSettings, FreshDefaultsDrawWithControlOptionCommandAndOfferTheHeldEntry) {
    WritesKept store;
    const Settings s(store);
    EXPECT_EQ(s.triggerKeys(), controlOptionCommand);
    EXPECT_TRUE(s.enabled());
    EXPECT_FALSE(s.usesShortcut());
    EXPECT_FALSE(s.shortcut());
    EXPECT_FALSE(s.emptyReturnMovesWindow());
    EXPECT_TRUE(store.writes.empty()) << "reading writes nothing";
    const auto entries = s.keyEntries("com.quembly.zentrel");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "Zentrel.draw");
    EXPECT_EQ(entries[0].kind, SuiteKeys::Kind::held);
    EXPECT_EQ(entries[0].modifiers, 11);
    EXPECT_FALSE(entries[0].keyCode);
    EXPECT_EQ(entries[0].what, "Draw a box to open an app");
    EXPECT_EQ(entries[0].app, "com.quembly.zentrel");
    EXPECT_TRUE(entries[0].on);
}

struct ReadCase {
    const char* what;
    MemoryStore::Values stored;
    Keys trigger;
    bool usesShortcut;
    std::optional<SuiteKeys::Keys> shortcut;
    bool inUse;  // the shortcut is what begins a box
};

TEST(ZentrelSettings, StoredValuesReadByTheirRules) {
    const std::vector<ReadCase> cases{
        {"trigger cut to four bits", {{"triggerKeys", Plist(16 + 5)}}, Keys::control | Keys::shift, false, {}, false},
        {"one key is too few", {{"triggerKeys", Plist(2)}}, controlOptionCommand, false, {}, false},
        {"a text is no trigger", {{"triggerKeys", Plist("6")}}, controlOptionCommand, false, {}, false},
        {"shortcut with label", {{"usesShortcut", Plist(true)}, {"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(16 + 3)}, {"shortcutLabel", Plist("Space")}},
         controlOptionCommand, true, SuiteKeys::Keys(3, 49, "Space"), true},
        {"empty label is none", {{"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(3)}, {"shortcutLabel", Plist("")}},
         controlOptionCommand, false, SuiteKeys::Keys(3, 49), false},
        {"no modifiers, no shortcut", {{"usesShortcut", Plist(true)}, {"shortcutKeyCode", Plist(49)}}, controlOptionCommand, true, {}, false},
        {"no key code, no shortcut", {{"usesShortcut", Plist(true)}, {"shortcutModifiers", Plist(8)}}, controlOptionCommand, true, {}, false},
        {"a real is no key code", {{"shortcutKeyCode", Plist(49.0)}, {"shortcutModifiers", Plist(8)}}, controlOptionCommand, false, {}, false},
    };
    for (const auto& c : cases) {
        WritesKept store(c.stored);
        const Settings s(store);
        EXPECT_EQ(s.triggerKeys(), c.trigger) << c.what;
        EXPECT_EQ(s.usesShortcut(), c.usesShortcut) << c.what;
        EXPECT_EQ(s.shortcut(), c.shortcut) << c.what;
        EXPECT_EQ(s.shortcutInUse().has_value(), c.inUse) << c.what;
        EXPECT_EQ(s.currentKeys(), c.inUse ? *c.shortcut : SuiteKeys::Keys(c.trigger.suiteModifiers())) << c.what;
        EXPECT_EQ(s.keyEntries("")[0].kind, c.inUse ? SuiteKeys::Kind::shortcut : SuiteKeys::Kind::held) << c.what;
        EXPECT_TRUE(store.writes.empty()) << c.what;
    }
}

struct Counts {
    int keys = 0;
    int enabled = 0;
    int use = 0;
};

void count(Settings& s, Counts& n) {
    s.onKeysChanged = [&n] { ++n.keys; };
    s.onEnabledChanged = [&n] { ++n.enabled; };
    s.onUseChanged = [&n] { ++n.use; };
}

TEST(ZentrelSettings, HeldKeysAreRefusedBelowTwoAndWrittenEveryTimeButToldOnlyWhenChanged) {
    test::LogFile logFile{Log::setFile};
    WritesKept store;
    Settings s(store);
    Counts n;
    count(s, n);
    EXPECT_EQ(s.useHeldKeys(Keys::option), "Hold at least two modifier keys, or press a modifier with another key.");
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(s.useHeldKeys(controlOptionCommand), std::nullopt);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"usesShortcut", "triggerKeys"}));
    EXPECT_EQ(n.keys, 0) << "the same keys again";
    EXPECT_EQ(logFile.text().find("the keys to hold are now"), std::string::npos);

    ASSERT_EQ(s.useShortcut(SuiteKeys::Keys(3, 11, "B")), std::nullopt);
    EXPECT_EQ(n.keys, 1);
    EXPECT_NE(logFile.text().find("a box is begun by the shortcut Ctrl+Alt+B"), std::string::npos);
    EXPECT_EQ(s.useHeldKeys(controlOptionCommand), std::nullopt);
    EXPECT_EQ(n.keys, 2) << "from the shortcut back to the same held keys";
    EXPECT_NE(logFile.text().find("the keys to hold are now "), std::string::npos);
    EXPECT_EQ(s.shortcut(), SuiteKeys::Keys(3, 11, "B")) << "the shortcut stays stored";
    EXPECT_EQ(s.keyEntries("")[0].kind, SuiteKeys::Kind::held);
}

TEST(ZentrelSettings, ShortcutsWithoutModifierAreRefusedAndTheHeldKeysStayStored) {
    WritesKept store;
    Settings s(store);
    Counts n;
    count(s, n);
    EXPECT_EQ(s.useShortcut(SuiteKeys::Keys(0, 122, "F1")),
              "Add a modifier key. Hold it while you draw the box, then release it to finish.");
    EXPECT_TRUE(s.useShortcut(SuiteKeys::Keys(0, 0, "A"))) << "the suite's rule refuses a plain letter";
    EXPECT_TRUE(store.writes.empty());
    ASSERT_EQ(s.useHeldKeys(Keys::control | Keys::shift), std::nullopt);
    ASSERT_EQ(s.useShortcut(SuiteKeys::Keys(16 + 9, 49, "Space")), std::nullopt);
    EXPECT_EQ(s.shortcut(), SuiteKeys::Keys(9, 49, "Space")) << "cut to four bits";
    EXPECT_EQ(s.triggerKeys(), Keys::control | Keys::shift);
    const auto entry = s.keyEntries("")[0];
    EXPECT_EQ(entry.kind, SuiteKeys::Kind::shortcut);
    EXPECT_EQ(entry.modifiers, 9);
    EXPECT_EQ(entry.keyCode, 49);
    EXPECT_EQ(entry.label, "Space");
    const int told = n.keys;
    ASSERT_EQ(s.useShortcut(SuiteKeys::Keys(9, 49, "Space")), std::nullopt);
    EXPECT_EQ(n.keys, told) << "the same shortcut again";

    WritesKept reread(MemoryStore::Values{});
    for (const char* key : {"usesShortcut", "shortcutKeyCode", "shortcutModifiers", "shortcutLabel", "triggerKeys"})
        if (auto value = store.object(key)) reread.set(value, key);
    const Settings again(reread);
    EXPECT_EQ(again.shortcutInUse(), SuiteKeys::Keys(9, 49, "Space"));
    EXPECT_EQ(again.triggerKeys(), Keys::control | Keys::shift);
}

TEST(ZentrelSettings, SwitchesWriteAlwaysAndLogAndTellOnlyAChange) {
    test::LogFile logFile{Log::setFile};
    WritesKept store;
    Settings s(store);
    Counts n;
    count(s, n);
    s.setEnabled(true);
    s.setEmptyReturnMovesWindow(false);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"enabled", "emptyReturnMovesWindow"}));
    EXPECT_EQ(n.enabled + n.use, 0);
    EXPECT_EQ(logFile.text(), "");
    s.setEnabled(false);
    s.setEmptyReturnMovesWindow(true);
    EXPECT_EQ(n.enabled, 1);
    EXPECT_EQ(n.use, 1);
    EXPECT_FALSE(s.keyEntries("")[0].on);
    const std::string log = logFile.text();
    EXPECT_NE(log.find("switched off: holding the keys draws nothing"), std::string::npos);
    EXPECT_NE(log.find("Return on an empty field now moves the window in front into the box"), std::string::npos);
    s.setEnabled(true);
    s.setEmptyReturnMovesWindow(false);
    EXPECT_NE(logFile.text().find("switched on: holding the keys draws a box"), std::string::npos);
    EXPECT_NE(logFile.text().find("Return on an empty field now gives the box up"), std::string::npos);
}

struct HubCase {
    const char* what;
    SuiteKeys::Entry entry;
    std::optional<std::string> answer;
    SuiteKeys::Keys current;
};

TEST(ZentrelSettings, TheHubsChangesGoToTheHeldKeysOrTheShortcutOrAreRefused) {
    using SuiteKeys::Entry;
    using SuiteKeys::Kind;
    const std::vector<HubCase> cases{
        {"another id", Entry("", "Zentrel.other", Kind::held, 3, std::nullopt, std::nullopt, "", true, true),
         "Brellide has no shortcut named Zentrel.other.", SuiteKeys::Keys(11)},
        {"held keys", Entry("", "Zentrel.draw", Kind::held, 5, std::nullopt, std::nullopt, "", true, true), std::nullopt,
         SuiteKeys::Keys(5)},
        {"one held key", Entry("", "Zentrel.draw", Kind::held, 2, std::nullopt, std::nullopt, "", true, true),
         "Hold at least two modifier keys, or press a modifier with another key.", SuiteKeys::Keys(11)},
        {"a shortcut", Entry("", "Zentrel.draw", Kind::shortcut, 2, 49, "Space", "", true, true), std::nullopt,
         SuiteKeys::Keys(2, 49, "Space")},
        {"a shortcut without modifier", Entry("", "Zentrel.draw", Kind::shortcut, 0, 122, "F1", "", true, true),
         "Add a modifier key. Hold it while you draw the box, then release it to finish.", SuiteKeys::Keys(11)},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        Settings s(store);
        EXPECT_EQ(s.setKeys(c.entry), c.answer) << c.what;
        EXPECT_EQ(s.currentKeys(), c.current) << c.what;
    }
}

}  // namespace
}  // namespace ulv::zentrel
