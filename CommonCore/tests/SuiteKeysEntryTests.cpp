// Shortcut entries: the dictionary an app publishes, reading it back, and reading a status record.
#include "CommonCore/Keys/SuiteKeysEntry.h"

#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ulv {
namespace {

using SuiteKeys::Entry;
using SuiteKeys::Kind;
using Dict = Plist::Dictionary;

const std::string app = "com.quembly.fennic.dev";

std::set<std::string> keysOf(const Dict& d) {
    std::set<std::string> keys;
    for (const auto& [k, v] : d) keys.insert(k);
    return keys;
}

TEST(SuiteKeysEntry, InitializerKeepsFourModifierBitsAndStartsNotEither) {
    Entry e(app, "roll", Kind::held, 31, std::nullopt, std::nullopt, "roll up", true, true);
    EXPECT_EQ(e.modifiers, 15);
    EXPECT_FALSE(e.either);
    EXPECT_EQ(e.keys(), SuiteKeys::Keys(15));
}

TEST(SuiteKeysEntry, DictionaryHoldsOnlyTheFieldsThatAreSet) {
    struct Row {
        std::string_view name;
        Entry entry;
        std::set<std::string> keys;
    };
    Entry either(app, "peek", Kind::shortcut, 3, 49, "Space", "peek", false, false, "busy");
    either.either = true;
    const Row table[] = {
        {"held", Entry(app, "a", Kind::held, 3, std::nullopt, std::nullopt, "w", true, true),
         {"id", "kind", "modifiers", "what", "changeable", "on"}},
        {"click", Entry(app, "a", Kind::click, 2, std::nullopt, std::nullopt, "w", true, false),
         {"id", "kind", "modifiers", "what", "changeable", "on"}},
        {"shortcut", Entry(app, "a", Kind::shortcut, 8, 40, std::nullopt, "w", true, true),
         {"id", "kind", "modifiers", "what", "changeable", "on", "keyCode"}},
        {"everything", either,
         {"id", "kind", "modifiers", "what", "changeable", "on", "keyCode", "label", "appWarning", "either"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(keysOf(row.entry.plist()), row.keys);
    }

    const Dict d = either.plist();
    EXPECT_EQ(d.at("id"), Plist("peek"));
    EXPECT_EQ(d.at("kind"), Plist("shortcut"));
    EXPECT_EQ(d.at("modifiers"), Plist(3));
    EXPECT_EQ(d.at("keyCode"), Plist(49));
    EXPECT_EQ(d.at("label"), Plist("Space"));
    EXPECT_EQ(d.at("what"), Plist("peek"));
    EXPECT_EQ(d.at("changeable"), Plist(false));
    EXPECT_EQ(d.at("on"), Plist(false));
    EXPECT_EQ(d.at("appWarning"), Plist("busy"));
    EXPECT_EQ(d.at("either"), Plist(true));
}

TEST(SuiteKeysEntry, DictionaryReadsBackAsAnEqualEntryAlsoThroughABinaryList) {
    Entry either(app, "peek", Kind::held, 6, std::nullopt, std::nullopt, "peek", true, true);
    either.either = true;
    const Entry table[] = {
        Entry(app, "a", Kind::held, 3, std::nullopt, std::nullopt, "", true, true),
        Entry(app, "b", Kind::click, 0, std::nullopt, std::nullopt, "open", false, false, "warn"),
        Entry(app, "c", Kind::shortcut, 9, 40, "K", "go", true, false),
        Entry(app, "d", Kind::shortcut, 0, 122, std::nullopt, "go", true, true),
        Entry(app, "e", Kind::shortcut, 15, 4000000000LL, "\u00C9", "big key code", true, true),
        either,
    };
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(Entry::fromPlist(entry.plist(), app), entry);
        auto bytes = PropertyList::writeBinary(Plist(entry.plist()));
        auto back = PropertyList::read(std::span<const std::uint8_t>(bytes));
        ASSERT_TRUE(back && back->asDictionary());
        EXPECT_EQ(Entry::fromPlist(*back->asDictionary(), app), entry);
    }
}

TEST(SuiteKeysEntry, EmptyLabelAndWarningReadBackAsNone) {
    Entry e(app, "c", Kind::shortcut, 8, 40, "", "go", true, true, "");
    auto back = Entry::fromPlist(e.plist(), app);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->label, std::nullopt);
    EXPECT_EQ(back->appWarning, std::nullopt);
}

Dict base(Dict extra) {
    Dict d{{"id", Plist("x")}, {"kind", Plist("shortcut")}, {"modifiers", Plist(8)}, {"keyCode", Plist(40)}};
    for (auto& [k, v] : extra) d.insert_or_assign(k, v);
    return d;
}

TEST(SuiteKeysEntry, ReadingRefusesABadIdKindModifiersOrShortcutKeyCode) {
    struct Row {
        std::string_view name;
        Dict dict;
    };
    Dict noKeyCode = base({});
    noKeyCode.erase("keyCode");
    Dict noId = base({});
    noId.erase("id");
    Dict noModifiers = base({});
    noModifiers.erase("modifiers");
    const Row table[] = {
        {"empty id", base({{"id", Plist("")}})},
        {"no id", noId},
        {"id as integer", base({{"id", Plist(3)}})},
        {"kind hold", base({{"kind", Plist("hold")}})},
        {"kind as integer", base({{"kind", Plist(0)}})},
        {"modifiers as text", base({{"modifiers", Plist("8")}})},
        {"modifiers as real", base({{"modifiers", Plist(8.0)}})},
        {"no modifiers", noModifiers},
        {"shortcut without keyCode", noKeyCode},
        {"shortcut with keyCode as text", base({{"keyCode", Plist("40")}})},
        {"shortcut with keyCode beyond any integer", base({{"keyCode", Plist(PlistInteger::fromUnsigned(1ULL << 63))}})},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(Entry::fromPlist(row.dict, app), std::nullopt);
    }
}

TEST(SuiteKeysEntry, ReadingFillsDefaultsAndDropsWhatAKindCannotHave) {
    struct Row {
        std::string_view name;
        Dict dict;
        Entry expected;
    };
    Entry eitherHeld(app, "x", Kind::held, 2, std::nullopt, std::nullopt, "", true, true);
    eitherHeld.either = true;
    const Row table[] = {
        {"minimal shortcut", base({}), Entry(app, "x", Kind::shortcut, 8, 40, std::nullopt, "", true, true)},
        {"held drops keyCode and label",
         base({{"kind", Plist("held")}, {"label", Plist("K")}, {"what", Plist("roll")}}),
         Entry(app, "x", Kind::held, 8, std::nullopt, std::nullopt, "roll", true, true)},
        {"click drops keyCode and label", base({{"kind", Plist("click")}, {"label", Plist("K")}}),
         Entry(app, "x", Kind::click, 8, std::nullopt, std::nullopt, "", true, true)},
        {"modifiers 31 read as 15", base({{"modifiers", Plist(31)}}),
         Entry(app, "x", Kind::shortcut, 15, 40, std::nullopt, "", true, true)},
        {"negative modifiers keep their low bits", base({{"modifiers", Plist(-7)}}),
         Entry(app, "x", Kind::shortcut, 9, 40, std::nullopt, "", true, true)},
        {"wrong kinds fall back",
         base({{"what", Plist(5)}, {"changeable", Plist(0)}, {"on", Plist("no")}, {"label", Plist(1)},
               {"appWarning", Plist(false)}, {"either", Plist(1)}}),
         Entry(app, "x", Kind::shortcut, 8, 40, std::nullopt, "", true, true)},
        {"booleans read", base({{"changeable", Plist(false)}, {"on", Plist(false)}}),
         Entry(app, "x", Kind::shortcut, 8, 40, std::nullopt, "", false, false)},
        {"either on held", base({{"kind", Plist("held")}, {"modifiers", Plist(2)}, {"either", Plist(true)}}),
         eitherHeld},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(Entry::fromPlist(row.dict, app), row.expected);
    }
}

TEST(SuiteKeysEntry, SettingKeysReplacesModifiersKeyCodeAndLabel) {
    Entry e(app, "x", Kind::shortcut, 8, 40, "K", "go", true, true);
    e.setKeys(SuiteKeys::Keys(31, 49, "Space"));
    EXPECT_EQ(e.keys(), SuiteKeys::Keys(15, 49, "Space"));
    EXPECT_EQ(e.display(), "Super+Ctrl+Alt+Shift+Space");
}

TEST(SuiteKeysEntry, EntriesAreEqualAndHashedOverAllFields) {
    Entry a(app, "x", Kind::shortcut, 8, 40, "K", "go", true, true);
    Entry b = a;
    b.either = true;
    Entry c = a;
    c.app = "com.quembly.orrelan.dev";
    std::unordered_set<Entry> set{a, a, b, c};
    EXPECT_EQ(set.size(), 3u);
}

TEST(SuiteKeysSaid, ReadsTheStatusRecordsShortcuts) {
    const Dict good = Entry(app, "a", Kind::held, 3, std::nullopt, std::nullopt, "w", true, true).plist();
    const Dict good2 = Entry(app, "b", Kind::shortcut, 8, 40, "K", "w", true, true).plist();
    const Dict broken{{"id", Plist("")}, {"kind", Plist("held")}, {"modifiers", Plist(1)}};
    struct Row {
        std::string_view name;
        Dict record;
        std::optional<std::vector<std::string>> ids;
    };
    const Row table[] = {
        {"one good, one broken", {{"statusKeys", Plist::array({Plist(good), Plist(broken)})}},
         std::vector<std::string>{"a"}},
        {"order kept, non-dictionaries skipped",
         {{"statusKeys", Plist::array({Plist(good2), Plist("text"), Plist(good)})}, {"statusProtocol", Plist(10)}},
         std::vector<std::string>{"b", "a"}},
        {"empty array", {{"statusKeys", Plist::array()}}, std::vector<std::string>{}},
        {"protocol without keys", {{"statusProtocol", Plist(10)}}, std::vector<std::string>{}},
        {"keys not an array, protocol given", {{"statusKeys", Plist(good)}, {"statusProtocol", Plist(10)}},
         std::vector<std::string>{}},
        {"protocol not an integer", {{"statusProtocol", Plist("10")}}, std::nullopt},
        {"keys not an array, no protocol", {{"statusKeys", Plist("x")}}, std::nullopt},
        {"empty record", {}, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        auto said = SuiteKeys::said(app, row.record);
        ASSERT_EQ(said.has_value(), row.ids.has_value());
        if (!said) continue;
        std::vector<std::string> ids;
        for (const auto& e : *said) {
            EXPECT_EQ(e.app, app);
            ids.push_back(e.id);
        }
        EXPECT_EQ(ids, *row.ids);
    }
}

}  // namespace
}  // namespace ulv
