// The hub's settings over in-memory stores: defaults, absence kept apart from empty, flavored domains.
#include "MarrowickCore/Settings/HubSettings.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStateMemory.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Strings = std::vector<std::string>;

struct Stores {
    MemoryStore own;
    SuiteStateMemory shared;
};

TEST(HubSettings, DefaultsWithNothingStored) {
    Stores stores;
    HubSettings settings(stores.own, SuiteStateFile(stores.shared), "com.quembly.marrowick.dev");
    EXPECT_EQ(settings.appsOn(), std::nullopt);
    EXPECT_FALSE(settings.suiteSetUp());
    EXPECT_TRUE(settings.iconsHidden());
    EXPECT_FALSE(settings.hidingMinimizes());
}

TEST(HubSettings, AnEmptyListIsNotAbsent) {
    Stores stores;
    HubSettings settings(stores.own, SuiteStateFile(stores.shared), "com.quembly.marrowick.dev");
    settings.setAppsOn(Strings{});
    EXPECT_EQ(settings.appsOn(), Strings{});
    settings.setAppsOn(Strings{"com.quembly.fennic.dev", "com.quembly.orrelan.dev"});
    EXPECT_EQ(settings.appsOn(), (Strings{"com.quembly.fennic.dev", "com.quembly.orrelan.dev"}));
    settings.setAppsOn(std::nullopt);
    EXPECT_EQ(settings.appsOn(), std::nullopt);
    EXPECT_FALSE(stores.own.values().contains("appsOn"));
}

TEST(HubSettings, ReadsWhatTheStoreHoldsEachTime) {
    Stores stores;
    HubSettings settings(stores.own, SuiteStateFile(stores.shared), "com.quembly.marrowick.dev");
    const std::string json = R"(["com.quembly.zentrel.dev"])";
    stores.own.set(Plist(Plist::Data(json.begin(), json.end())), "appsOn");
    EXPECT_EQ(settings.appsOn(), Strings{"com.quembly.zentrel.dev"});
    stores.own.set(Plist(Plist::Array{Plist("a"), Plist(3)}), "appsOn");
    EXPECT_EQ(settings.appsOn(), std::nullopt);
    stores.own.set(Plist("false"), "iconsHidden");
    EXPECT_TRUE(settings.iconsHidden());
    settings.setIconsHidden(false);
    EXPECT_FALSE(settings.iconsHidden());
    stores.own.set(Plist(1), "suiteSetUp");
    EXPECT_FALSE(settings.suiteSetUp());
    settings.setSuiteSetUp(true);
    EXPECT_EQ(stores.own.values().at("suiteSetUp"), Plist(true));
    EXPECT_EQ(HubSettings::suiteSetUpKey, "suiteSetUp");
}

TEST(HubSettings, HidingMinimizesLivesInTheSharedDomainOfTheHubsFlavor) {
    Stores stores;
    HubSettings development(stores.own, SuiteStateFile(stores.shared), "com.quembly.marrowick.dev");
    MemoryStore releaseOwn;
    HubSettings release(releaseOwn, SuiteStateFile(stores.shared), "com.quembly.marrowick");
    development.setHidingMinimizes(true);
    EXPECT_TRUE(development.hidingMinimizes());
    EXPECT_FALSE(release.hidingMinimizes());
    EXPECT_EQ(stores.shared.value(SuiteState::hidingMinimizesKey, "com.quembly.marrowick.suite.dev"), Plist(true));
    EXPECT_EQ(stores.shared.value(SuiteState::hidingMinimizesKey, "com.quembly.marrowick.suite"), std::nullopt);
    stores.shared.set(Plist("yes"), SuiteState::hidingMinimizesKey, "com.quembly.marrowick.suite");
    EXPECT_FALSE(release.hidingMinimizes());

    HubSettings foreign(stores.own, SuiteStateFile(stores.shared), "org.example.hub");
    EXPECT_TRUE(foreign.hidingMinimizes());
}

}  // namespace
}  // namespace ulv::marrowick
