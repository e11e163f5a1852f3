// Menu snapshots: the property-list form, reading back within the limits, and items by path.
#include "CommonCore/Desktop/MenuSnapshot.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using Item = MenuSnapshot::Item;
using Dict = Plist::Dictionary;

Item titled(std::string title, std::optional<std::vector<Item>> items = std::nullopt) {
    Item item;
    item.title = std::move(title);
    item.items = std::move(items);
    return item;
}

Plist list(std::vector<Plist> elements) { return Plist(Plist::Array(std::move(elements))); }

Plist titledEntries(int count, std::string_view stem) {
    Plist::Array out;
    for (int i = 0; i < count; ++i) out.push_back(Dict{{"title", Plist(std::string(stem) + std::to_string(i))}});
    return out;
}

// One entry read alone: the item it gives, or none.
std::optional<Item> readOne(const Dict& entry) {
    auto snapshot = MenuSnapshot::fromPlist(list({entry}));
    if (!snapshot || snapshot->items.empty()) return std::nullopt;
    return snapshot->items.front();
}

struct EntryCase {
    const char* name;
    Dict entry;
    std::optional<Item> expected;
};

Item with(void (*change)(Item&)) {
    Item item = titled("x");
    change(item);
    return item;
}

class MenuSnapshotEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(MenuSnapshotEntry, ReadsWithinTheLimits) { EXPECT_EQ(readOne(GetParam().entry), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuSnapshotEntry,
    testing::Values(
        EntryCase{"separatorWinsOverTitle", {{"separator", true}, {"title", "x"}}, Item::separatorItem()},
        EntryCase{"separatorFalseIsAnItem", {{"separator", false}, {"title", "x"}}, titled("x")},
        EntryCase{"noTitleIsSkipped", {{"checked", true}}, std::nullopt},
        EntryCase{"titleOfAnotherKindIsSkipped", {{"title", 3}}, std::nullopt},
        EntryCase{"negativeIndentReadsZero", {{"title", "x"}, {"indent", -3}}, titled("x")},
        EntryCase{"largeIndentReadsFifteen", {{"title", "x"}, {"indent", 40}}, with([](Item& i) { i.indent = 15; })},
        EntryCase{"keyIsCutToOneCharacter", {{"title", "x"}, {"key", "ab"}}, with([](Item& i) { i.key = "a"; })},
        EntryCase{"keyKeepsAWholeCharacter", {{"title", "x"}, {"key", "e\xCC\x81z"}},
                  with([](Item& i) { i.key = "e\xCC\x81"; })},
        EntryCase{"negativeModifiersReadZero", {{"title", "x"}, {"modifiers", -1}}, titled("x")},
        EntryCase{"modifiersKeepOnlyTheHighBits", {{"title", "x"}, {"modifiers", 0x1FFFFF}},
                  with([](Item& i) { i.modifiers = 0x1F0000; })},
        EntryCase{"modifiersPastTheSignedRangeReadZero", {{"title", "x"}, {"modifiers", 0xFFFFFFFFFFFF0000ull}}, titled("x")},
        EntryCase{"modifiersAboveTheHighBitsAreDropped", {{"title", "x"}, {"modifiers", 0x1FFFF0000ll}},
                  with([](Item& i) { i.modifiers = 0xFFFF0000; })},
        EntryCase{"enabledFalseOnlyForTheFalseBoolean", {{"title", "x"}, {"enabled", "no"}}, titled("x")},
        EntryCase{"enabledFalse", {{"title", "x"}, {"enabled", false}}, with([](Item& i) { i.enabled = false; })},
        EntryCase{"checkedOnlyForTheTrueBoolean", {{"title", "x"}, {"checked", 1}}, titled("x")},
        EntryCase{"flagsTrue", {{"title", "x"}, {"checked", true}, {"header", true}, {"hidden", true}},
                  with([](Item& i) { i.checked = i.header = i.hidden = true; })},
        EntryCase{"itemsOfAnotherKindGiveNoSubmenu", {{"title", "x"}, {"items", "none"}}, titled("x")},
        EntryCase{"emptyItemsGiveAnEmptySubmenu", {{"title", "x"}, {"items", Plist::Array{}}},
                  titled("x", std::vector<Item>{})}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
    const char* name;
    std::optional<Plist> value;
    bool reads;
};

class MenuSnapshotValue : public testing::TestWithParam<ValueCase> {};

TEST_P(MenuSnapshotValue, OnlyAListOfDictionariesReads) {
    EXPECT_EQ(MenuSnapshot::fromPlist(GetParam().value).has_value(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuSnapshotValue,
                         testing::Values(ValueCase{"absent", std::nullopt, false},
                                         ValueCase{"dictionary", Plist(Dict{{"title", "x"}}), false},
                                         ValueCase{"oneElementOfAnotherKind", list({Dict{{"title", "x"}}, "y"}), false},
                                         ValueCase{"emptyList", list({}), true},
                                         ValueCase{"listOfDictionaries", list({Dict{}}), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuSnapshot, AnEmptyListIsAnEmptySnapshotNotNone) {
    EXPECT_EQ(MenuSnapshot::fromPlist(list({})), MenuSnapshot());
}

TEST(MenuSnapshot, ListsAreCutToTwoHundredEntries) {
    auto sub = titledEntries(250, "s");
    auto snapshot = MenuSnapshot::fromPlist(list({Dict{{"title", "top"}, {"items", sub}}}));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->items[0].items->size(), 200u);
    EXPECT_EQ(snapshot->items[0].items->back().title, "s199");

    auto top = MenuSnapshot::fromPlist(titledEntries(250, "t"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->items.size(), 200u);
}

TEST(MenuSnapshot, EntriesThatDoNotReadAreSkippedInOrder) {
    auto snapshot = MenuSnapshot::fromPlist(list({Dict{{"title", "a"}}, Dict{{"enabled", true}}, Dict{{"title", "b"}}}));
    EXPECT_EQ(snapshot, MenuSnapshot({titled("a"), titled("b")}));
}

TEST(MenuSnapshot, FourLevelsAreKeptAndTheFourthHasNoSubmenu) {
    Plist level4 = Dict{{"title", "4"}, {"items", list({Dict{{"title", "5"}}})}};
    Plist level3 = Dict{{"title", "3"}, {"items", list({level4})}};
    Plist level2 = Dict{{"title", "2"}, {"items", list({level3})}};
    Plist level1 = Dict{{"title", "1"}, {"items", list({level2})}};
    auto expected = MenuSnapshot({titled("1", {{titled("2", {{titled("3", {{titled("4")}})}})}})});
    EXPECT_EQ(MenuSnapshot::fromPlist(list({level1})), expected);
}

TEST(MenuSnapshot, TitleIsCutToTwoHundredCharacters) {
    std::string title;
    for (int i = 0; i < 300; ++i) title += "\xC3\xA9";  // é, two bytes, one character
    auto item = readOne({{"title", title}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, title.substr(0, 400));
}

TEST(MenuSnapshot, WritesOnlyWhatDiffersFromTheDefaults) {
    Item item = titled("Roll Up");
    item.checked = true;
    item.enabled = false;
    EXPECT_EQ(MenuSnapshot({item}).plist(), list({Dict{{"title", "Roll Up"}, {"enabled", false}, {"checked", true}}}));
}

TEST(MenuSnapshot, WritesSeparatorsAndKeysWithTheirModifiers) {
    Item keyed = titled("Key");
    keyed.key = "k";
    keyed.modifiers = 0x100000;
    keyed.indent = 2;
    keyed.header = true;
    keyed.hidden = true;
    Item unkeyed = titled("NoKey", std::vector<Item>{});
    unkeyed.modifiers = 0x100000;
    EXPECT_EQ(MenuSnapshot({Item::separatorItem(), keyed, unkeyed}).plist(),
              list({Dict{{"separator", true}},
                    Dict{{"title", "Key"}, {"indent", 2}, {"header", true}, {"key", "k"}, {"modifiers", 0x100000}, {"hidden", true}},
                    Dict{{"title", "NoKey"}, {"items", Plist::Array{}}}}));
}

TEST(MenuSnapshot, WithinTheLimitsWritingAndReadingGiveAnEqualSnapshot) {
    Item leaf = titled("leaf");
    leaf.checked = true;
    leaf.key = "x";
    leaf.modifiers = 0x180000;
    leaf.indent = 15;
    Item off = titled("off");
    off.enabled = false;
    off.hidden = true;
    Item head = titled("head");
    head.header = true;
    auto snapshot = MenuSnapshot({head, Item::separatorItem(),
                                  titled("a", {{titled("b", {{titled("c", {{leaf, off}})}}), titled("empty", std::vector<Item>{})}})});
    EXPECT_EQ(MenuSnapshot::fromPlist(snapshot.plist()), snapshot);
}

TEST(MenuSnapshot, OutsideTheLimitsTheReadBackDiffersAsTheRulesSay) {
    Item item = titled("x");
    item.indent = 20;
    item.modifiers = 0x1FFFF;
    item.key = "ab";
    auto back = MenuSnapshot::fromPlist(MenuSnapshot({item}).plist());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items[0].indent, 15);
    EXPECT_EQ(back->items[0].modifiers, 0x10000);
    EXPECT_EQ(back->items[0].key, "a");
}

struct PathCase {
    const char* name;
    std::vector<std::int64_t> path;
    std::optional<std::string> title;
};

class MenuSnapshotPath : public testing::TestWithParam<PathCase> {};

TEST_P(MenuSnapshotPath, FindsTheItemAPathLeadsTo) {
    const auto snapshot = MenuSnapshot({titled("first"), titled("second", {{titled("inner"), titled("other")}}), Item::separatorItem()});
    auto item = snapshot.item(GetParam().path);
    EXPECT_EQ(item ? std::optional(item->title) : std::nullopt, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuSnapshotPath,
                         testing::Values(PathCase{"submenuItem", {1, 0}, "inner"},
                                         PathCase{"separatorCounts", {2}, ""},
                                         PathCase{"pastTheEnd", {5}, std::nullopt},
                                         PathCase{"negative", {-1}, std::nullopt},
                                         PathCase{"empty", {}, std::nullopt},
                                         PathCase{"intoAnItemWithoutSubmenu", {0, 0}, std::nullopt},
                                         PathCase{"pastTheSubmenu", {1, 2}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
