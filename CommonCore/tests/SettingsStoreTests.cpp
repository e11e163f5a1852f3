// The settings store's typed reads and the in-memory store.
#include "CommonCore/State/MemoryStore.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

Plist bytes(std::string_view text) { return Plist(Plist::Data(text.begin(), text.end())); }

TEST(MemoryStore, RemoveObjectTakesTheEntryOutOfValues) {
    MemoryStore store({{"a", Plist(1)}, {"b", Plist("x")}});
    store.removeObject("a");
    EXPECT_EQ(store.values(), (MemoryStore::Values{{"b", Plist("x")}}));
}

TEST(MemoryStore, SettingNoValueRemovesAndAValueReplaces) {
    MemoryStore store({{"a", Plist(1)}});
    store.set(Plist("two"), "a");
    EXPECT_EQ(store.object("a"), Plist("two"));
    store.set(std::nullopt, "a");
    EXPECT_EQ(store.object("a"), std::nullopt);
    EXPECT_TRUE(store.values().empty());
}

TEST(MemoryStore, DataAndStringGiveOnlyTheirOwnKind) {
    MemoryStore store({{"data", bytes("ab")}, {"text", Plist("ab")}});
    EXPECT_EQ(store.data("data"), (Plist::Data{'a', 'b'}));
    EXPECT_EQ(store.data("text"), std::nullopt);
    EXPECT_EQ(store.string("text"), "ab");
    EXPECT_EQ(store.string("data"), std::nullopt);
    EXPECT_EQ(store.string("missing"), std::nullopt);
}

struct BoolCase {
    const char* name;
    std::optional<Plist> stored;
    bool defaultValue;
    bool expected;
};

class SettingsStoreBoolean : public testing::TestWithParam<BoolCase> {};

TEST_P(SettingsStoreBoolean, GivesTheStoredBooleanElseTheDefault) {
    MemoryStore store;
    store.set(GetParam().stored, "k");
    EXPECT_EQ(store.boolean("k", GetParam().defaultValue), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreBoolean,
                         testing::Values(BoolCase{"storedFalse", Plist(false), true, false},
                                         BoolCase{"storedTrue", Plist(true), false, true},
                                         BoolCase{"textGivesDefault", Plist("true"), true, true},
                                         BoolCase{"integerGivesDefault", Plist(1), false, false},
                                         BoolCase{"missingGivesDefault", std::nullopt, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    Plist stored;
    std::optional<std::vector<std::string>> expected;
};

class SettingsStoreList : public testing::TestWithParam<ListCase> {};

TEST_P(SettingsStoreList, ReadsAPropertyListArrayOrTheSameArrayAsJson) {
    MemoryStore store({{"k", GetParam().stored}});
    EXPECT_EQ(store.list<std::string>("k"), GetParam().expected);
}

using Texts = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreList,
    testing::Values(ListCase{"plistArray", Plist(Plist::Array{"fennic", "orrelan"}), Texts{"fennic", "orrelan"}},
                    ListCase{"jsonArray", bytes(R"(["fennic","orrelan"])"), Texts{"fennic", "orrelan"}},
                    ListCase{"emptyJsonArray", bytes("[]"), Texts{}},
                    ListCase{"number", Plist(3), std::nullopt},
                    ListCase{"arrayOfAnotherType", Plist(Plist::Array{"a", 1}), std::nullopt},
                    ListCase{"jsonOfAnotherType", bytes("[1,2]"), std::nullopt},
                    ListCase{"jsonObject", bytes(R"({"a":1})"), std::nullopt},
                    ListCase{"notJson", bytes("[\"a\""), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreList, IntegersAndBooleansReadFromEitherForm) {
    MemoryStore store({{"plist", Plist(Plist::Array{1, 2})}, {"json", bytes("[1,2]")},
                       {"flags", bytes("[true,false]")}, {"fraction", bytes("[1.5]")}});
    EXPECT_EQ(store.list<std::int64_t>("plist"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(store.list<std::int64_t>("json"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(store.list<bool>("flags"), (std::vector<bool>{true, false}));
    EXPECT_EQ(store.list<std::int64_t>("fraction"), std::nullopt);
    EXPECT_EQ(store.list<double>("fraction"), (std::vector<double>{1.5}));
}

}  // namespace
}  // namespace ulv
