// The shared suite state: domain names, status records, requests and the hub's hiding setting.
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStateMemory.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using SuiteState::Request;

struct DomainCase {
    const char* name;
    std::string bundleID;
    std::string domain;
};

class SuiteStateDomain : public testing::TestWithParam<DomainCase> {};

TEST_P(SuiteStateDomain, KeysLiveInTheDomainOfTheirIdentifiersFlavor) {
    EXPECT_EQ(SuiteState::domainHolding(GetParam().bundleID), GetParam().domain);
    SuiteStateMemory memory;
    SuiteStateFile file(memory);
    file.say({{"enabled", true}}, GetParam().bundleID);
    EXPECT_EQ(memory.keys(GetParam().domain), std::vector<std::string>{"status." + GetParam().bundleID});
    EXPECT_EQ(file.said(GetParam().bundleID), (Plist::Dictionary{{"enabled", true}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteStateDomain,
    testing::Values(DomainCase{"release", "com.quembly.fennic", "com.quembly.marrowick.suite"},
                    DomainCase{"development", "com.quembly.fennic.dev", "com.quembly.marrowick.suite.dev"},
                    DomainCase{"test", "com.quembly.orrelan.dev.test", "com.quembly.marrowick.suite.dev.test"},
                    DomainCase{"foreignCountsAsDevelopment", "org.example.editor", "com.quembly.marrowick.suite.dev"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuiteState, DomainOfEachFlavor) {
    EXPECT_EQ(SuiteState::domain(Suite::Flavor::release), "com.quembly.marrowick.suite");
    EXPECT_EQ(SuiteState::domain(Suite::Flavor::development), "com.quembly.marrowick.suite.dev");
    EXPECT_EQ(SuiteState::domain(Suite::Flavor::test), "com.quembly.marrowick.suite.dev.test");
}

TEST(SuiteState, RequestWords) {
    EXPECT_EQ(SuiteState::rawValue(Request::tourReset), "tour-reset");
    EXPECT_EQ(SuiteState::requestFromRaw("tour-reset"), Request::tourReset);
    EXPECT_EQ(SuiteState::requestFromRaw("tourReset"), std::nullopt);
}

class SuiteStateFileTest : public testing::Test {
protected:
    const std::string app = "com.quembly.fennic.dev";
    const std::string domain = "com.quembly.marrowick.suite.dev";
    SuiteStateMemory memory;
    SuiteStateFile file{memory};

    std::optional<Plist> requests() const { return memory.value("requests." + app, domain); }
    void storeRequests(Plist value) { memory.set(std::move(value), "requests." + app, domain); }
};

TEST_F(SuiteStateFileTest, SaidIsEmptyUnlessTheStatusIsADictionary) {
    EXPECT_TRUE(file.said(app).empty());
    memory.set(Plist(Plist::Array{"enabled"}), "status." + app, domain);
    EXPECT_TRUE(file.said(app).empty());
}

TEST_F(SuiteStateFileTest, LeavingARequestTwiceStoresItOnce) {
    file.leave(Request::tourReset, app);
    file.leave(Request::tourReset, app);
    EXPECT_EQ(requests(), Plist(Plist::Array{"tour-reset"}));
}

TEST_F(SuiteStateFileTest, LeavingKeepsOtherWordsAndReplacesAValueOfAnotherKind) {
    storeRequests(Plist::Array{"later-word"});
    file.leave(Request::tourReset, app);
    EXPECT_EQ(requests(), Plist(Plist::Array{"later-word", "tour-reset"}));
    storeRequests(Plist("tour-reset"));
    file.leave(Request::tourReset, app);
    EXPECT_EQ(requests(), Plist(Plist::Array{"tour-reset"}));
}

TEST_F(SuiteStateFileTest, TakingRemovesTheRequestsAndASecondTakeFindsNone) {
    file.leave(Request::tourReset, app);
    EXPECT_EQ(file.waitingRequests(app), std::set{Request::tourReset});
    EXPECT_EQ(requests(), Plist(Plist::Array{"tour-reset"}));
    EXPECT_EQ(file.takeRequests(app), std::set{Request::tourReset});
    EXPECT_EQ(requests(), std::nullopt);
    EXPECT_TRUE(file.takeRequests(app).empty());
}

struct TakeCase {
    const char* name;
    Plist stored;
    std::set<Request> taken;
    bool staysInPlace;
};

class SuiteStateTake : public SuiteStateFileTest, public testing::WithParamInterface<TakeCase> {};

TEST_P(SuiteStateTake, TakesOnlyANonEmptyListOfTexts) {
    storeRequests(GetParam().stored);
    EXPECT_EQ(file.waitingRequests(app), GetParam().taken);
    EXPECT_EQ(file.takeRequests(app), GetParam().taken);
    EXPECT_EQ(requests(), GetParam().staysInPlace ? std::optional(GetParam().stored) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteStateTake,
    testing::Values(TakeCase{"knownWord", Plist::Array{"tour-reset"}, {Request::tourReset}, false},
                    TakeCase{"unknownWordsAreRemovedAndDropped", Plist::Array{"rewind", "tourReset"}, {}, false},
                    TakeCase{"emptyListStays", Plist::Array{}, {}, true},
                    TakeCase{"listWithANumberStays", Plist::Array{"tour-reset", 3}, {}, true},
                    TakeCase{"textStays", Plist("tour-reset"), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuiteStateFileTest, HidingMinimizesIsABooleanInTheHubsDomain) {
    const std::string hub = "com.quembly.marrowick";
    EXPECT_EQ(file.hidingMinimizes(hub), std::nullopt);
    file.setHidingMinimizes(true, hub);
    EXPECT_EQ(memory.value("settings.hidingMinimizes", "com.quembly.marrowick.suite"), Plist(true));
    EXPECT_EQ(file.hidingMinimizes(hub), true);
    EXPECT_EQ(file.hidingMinimizes("com.quembly.marrowick.dev"), std::nullopt);
    memory.set(Plist("yes"), "settings.hidingMinimizes", "com.quembly.marrowick.suite");
    EXPECT_EQ(file.hidingMinimizes(hub), std::nullopt);
}

TEST_F(SuiteStateFileTest, KeysSaidByReadTheStatusRecordsShortcuts) {
    EXPECT_EQ(file.keysSaidBy(app), std::nullopt);
    file.say({{"statusProtocol", 10}}, app);
    EXPECT_EQ(file.keysSaidBy(app), std::vector<SuiteKeys::Entry>{});
    const SuiteKeys::Entry held(app, "hold", SuiteKeys::Kind::held, 1, std::nullopt, std::nullopt, "roll up", true, true);
    file.say({{"statusProtocol", 10}, {"statusKeys", Plist::Array{held.plist(), "broken"}}}, app);
    EXPECT_EQ(file.keysSaidBy(app), std::vector{held});
}

TEST_F(SuiteStateFileTest, KeysExceptJoinsTheOtherAppsInCatalogueOrder) {
    auto published = [&](const std::string& id, const char* name) {
        SuiteKeys::Entry e(id, name, SuiteKeys::Kind::held, 1, std::nullopt, std::nullopt, name, true, true);
        file.say({{"statusKeys", Plist::Array{e.plist()}}}, id);
        return e;
    };
    auto fennic = published(Suite::identifier(Suite::App::fennic), "shade");
    auto zentrel = published(Suite::identifier(Suite::App::zentrel), "box");
    auto orrelan = published(Suite::identifier(Suite::App::orrelan), "wheel");
    EXPECT_EQ(file.keysExcept(std::nullopt), (std::vector{zentrel, orrelan, fennic}));
    EXPECT_EQ(file.keysExcept(Suite::identifier(Suite::App::orrelan)), (std::vector{zentrel, fennic}));
}

TEST(SuiteStateMemory, KeysAreSortedWhateverTheOrderTheyWereSetIn) {
    SuiteStateMemory memory;
    for (const char* key : {"status.b", "requests.a", "status.a", "settings.x"}) memory.set(Plist(1), key, "d");
    memory.set(std::nullopt, "status.b", "d");
    EXPECT_EQ(memory.keys("d"), (std::vector<std::string>{"requests.a", "settings.x", "status.a"}));
    EXPECT_TRUE(memory.keys("never").empty());
}

}  // namespace
}  // namespace ulv
