// Saved lists: tolerant reading, unreadable bytes kept aside once, and the stamp of kept-aside keys.
#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SavedList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace ulv {
namespace {

struct Parked {
    std::string title;
    int window = 0;
    friend bool operator==(const Parked&, const Parked&) = default;
};

void to_json(nlohmann::json& j, const Parked& p) { j = {{"title", p.title}, {"window", p.window}}; }
void from_json(const nlohmann::json& j, Parked& p) {
    j.at("title").get_to(p.title);
    j.at("window").get_to(p.window);
}

Plist::Data bytes(std::string_view text) { return Plist::Data(text.begin(), text.end()); }

// Kept-aside keys are stamped in the current time zone; these tests fix it.
class SavedListTest : public testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
        tzset();
    }
    // 14:05:09 on 3 March 2025, UTC.
    const Date march3 = Date::fromUnix(1741010709);
    std::optional<std::string> saved_;
};

TEST_F(SavedListTest, StampIsDateHourMinuteAndSecondsInTheLocalZone) {
    EXPECT_EQ(SavedList::stamp(march3), "2025-03-03-1405-09");
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(SavedList::stamp(march3), "2025-03-03-1505-09");
}

TEST_F(SavedListTest, KeptAsideKeyIsKeyUnreadableAndStamp) {
    EXPECT_EQ(SavedList::keptAside("parked", march3), "parkedUnreadable-2025-03-03-1405-09");
}

TEST_F(SavedListTest, MissingKeyLoadsEmptyWithoutProblemAndWritesNothing) {
    MemoryStore store;
    auto loaded = SavedList::load<Parked>("parked", "windows", store, march3);
    EXPECT_TRUE(loaded.items.empty());
    EXPECT_EQ(loaded.problem, std::nullopt);
    EXPECT_TRUE(store.values().empty());
}

TEST_F(SavedListTest, SavedListReadsBackWithoutProblem) {
    MemoryStore store;
    const std::vector<Parked> list{{"Notes", 4}, {"Mail", 9}};
    EXPECT_EQ(SavedList::save(list, "parked", store), std::nullopt);
    auto loaded = SavedList::load<Parked>("parked", "windows", store, march3);
    EXPECT_EQ(loaded.items, list);
    EXPECT_EQ(loaded.problem, std::nullopt);
    EXPECT_EQ(store.values().size(), 1u);
}

TEST_F(SavedListTest, OneBadRecordCostsOnlyItselfAndTheBytesAreKeptAside) {
    const auto stored = bytes(R"([{"title":"a","window":1},{"title":2},{"title":"c","window":3}])");
    MemoryStore store({{"parked", Plist(stored)}});
    auto loaded = SavedList::load<Parked>("parked", "windows", store, march3);
    EXPECT_EQ(loaded.items, (std::vector<Parked>{{"a", 1}, {"c", 3}}));
    EXPECT_EQ(loaded.problem, "1 of the saved windows could not be read: they were kept aside "
                              "(parkedUnreadable-2025-03-03-1405-09); the other 2 were read");
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09"), stored);
    EXPECT_EQ(store.string("parkedUnreadableLatest"), "parkedUnreadable-2025-03-03-1405-09");
    EXPECT_EQ(store.data("parked"), stored);
}

TEST_F(SavedListTest, BytesThatAreNoJsonArrayLoadNothingAndAreKeptAside) {
    for (const char* text : {"{\"title\":\"a\"}", "not json", ""}) {
        MemoryStore store({{"parked", Plist(bytes(text))}});
        auto loaded = SavedList::load<Parked>("parked", "windows", store, march3);
        EXPECT_TRUE(loaded.items.empty()) << text;
        EXPECT_EQ(loaded.problem, "the saved windows could not be read at all: they were kept aside "
                                  "(parkedUnreadable-2025-03-03-1405-09), and none were read")
            << text;
        EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09"), bytes(text)) << text;
    }
}

TEST_F(SavedListTest, SameBadBytesLoadedAgainLaterMakeNoSecondCopy) {
    MemoryStore store({{"parked", Plist(bytes("garbage"))}});
    SavedList::load<Parked>("parked", "windows", store, march3);
    auto again = SavedList::load<Parked>("parked", "windows", store, march3.adding(3600));
    ASSERT_TRUE(again.problem);
    EXPECT_NE(again.problem->find("(parkedUnreadable-2025-03-03-1405-09)"), std::string::npos);
    EXPECT_EQ(store.values().size(), 3u);
}

TEST_F(SavedListTest, OtherBadBytesGetACopyOfTheirOwn) {
    MemoryStore store({{"parked", Plist(bytes("garbage"))}});
    SavedList::load<Parked>("parked", "windows", store, march3);
    store.set(Plist(bytes("other garbage")), "parked");
    SavedList::load<Parked>("parked", "windows", store, march3.adding(60));
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09"), bytes("garbage"));
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1406-09"), bytes("other garbage"));
    EXPECT_EQ(store.string("parkedUnreadableLatest"), "parkedUnreadable-2025-03-03-1406-09");
}

TEST_F(SavedListTest, OtherBadBytesWithinTheSameSecondDoNotOverwriteTheFirstCopy) {
    MemoryStore store({{"parked", Plist(bytes("garbage"))}});
    SavedList::load<Parked>("parked", "windows", store, march3);
    store.set(Plist(bytes("other garbage")), "parked");
    auto second = SavedList::load<Parked>("parked", "windows", store, march3);
    store.set(Plist(bytes("third garbage")), "parked");
    SavedList::load<Parked>("parked", "windows", store, march3);
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09"), bytes("garbage"));
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09-2"), bytes("other garbage"));
    EXPECT_EQ(store.data("parkedUnreadable-2025-03-03-1405-09-3"), bytes("third garbage"));
    ASSERT_TRUE(second.problem);
    EXPECT_NE(second.problem->find("(parkedUnreadable-2025-03-03-1405-09-2)"), std::string::npos);
    EXPECT_EQ(store.string("parkedUnreadableLatest"), "parkedUnreadable-2025-03-03-1405-09-3");
}

TEST_F(SavedListTest, ReadCountsRecordsThatDoNotDecode) {
    auto got = SavedList::read<Parked>(bytes(R"([{"title":"a","window":1},5,null])"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->items, (std::vector<Parked>{{"a", 1}}));
    EXPECT_EQ(got->unreadable, 2);
    EXPECT_FALSE(SavedList::read<Parked>(bytes("{}")));
}

TEST_F(SavedListTest, EncodingErrorIsGivenAndTheStoreIsUntouched) {
    MemoryStore store({{"parked", Plist(bytes("[]"))}});
    // Text that is not UTF-8 cannot be written as JSON.
    auto error = SavedList::save(std::vector<Parked>{{"\xff\xfe", 1}}, "parked", store);
    EXPECT_TRUE(error);
    EXPECT_EQ(store.data("parked"), bytes("[]"));
}

}  // namespace
}  // namespace ulv
