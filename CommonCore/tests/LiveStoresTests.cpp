// The live stores over preferences files: what one writer stores, another reader sees at once.
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Geometry/WindowHiding.h"
#include "Platform/Places/Places.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ulv {
namespace {

namespace fs = std::filesystem;

class LiveStores : public testing::Test {
protected:
    void SetUp() override {
        env_ = Places::Environment::fromTable({{"HOME", root_.string()}, {"XDG_CONFIG_HOME", (root_ / "config").string()}});
    }

    std::optional<Plist> fileContents(const std::string& domain) const {
        auto path = Places::preferencesFile(domain, env_);
        std::ifstream in(*path, std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return PropertyList::read(bytes);
    }

    test::TemporaryFolder folder_{"live-stores"};
    fs::path root_ = folder_.path();
    Places::Environment env_;
};

TEST_F(LiveStores, UserDefaultsWritesReachTheDomainFileAndAnotherStoreSeesThem) {
    UserDefaultsStore writer("com.quembly.fennic.dev", env_);
    UserDefaultsStore reader("com.quembly.fennic.dev", env_);
    writer.set(Plist(true), "hideMenuBarIcon");
    writer.set(Plist("a"), "shading.title");
    EXPECT_EQ(fileContents("com.quembly.fennic.dev"),
              Plist(Plist::Dictionary{{"hideMenuBarIcon", true}, {"shading.title", "a"}}));
    EXPECT_TRUE(reader.boolean("hideMenuBarIcon", false));
    writer.removeObject("hideMenuBarIcon");
    EXPECT_EQ(reader.object("hideMenuBarIcon"), std::nullopt);
    EXPECT_EQ(reader.string("shading.title"), "a");
}

TEST_F(LiveStores, SuiteStateWrittenByOneProgramIsReadByAnother) {
    SuiteStatePreferences app(env_), hub(env_);
    SuiteStateFile appSide(app), hubSide(hub);
    hubSide.leave(SuiteState::Request::tourReset, "com.quembly.fennic.dev");
    appSide.say({{"statusProtocol", 10}}, "com.quembly.fennic.dev");
    EXPECT_EQ(hubSide.said("com.quembly.fennic.dev"), (Plist::Dictionary{{"statusProtocol", 10}}));
    EXPECT_EQ(fileContents("com.quembly.marrowick.suite.dev"),
              Plist(Plist::Dictionary{{"requests.com.quembly.fennic.dev", Plist::Array{"tour-reset"}},
                                      {"status.com.quembly.fennic.dev", Plist::Dictionary{{"statusProtocol", 10}}}}));
    EXPECT_EQ(appSide.takeRequests("com.quembly.fennic.dev"), std::set{SuiteState::Request::tourReset});
    EXPECT_TRUE(hubSide.waitingRequests("com.quembly.fennic.dev").empty());
}

TEST_F(LiveStores, HubSettingLandsInTheReleaseDomainForAReleaseHub) {
    SuiteStatePreferences preferences(env_);
    SuiteStateFile file(preferences);
    file.setHidingMinimizes(true, "com.quembly.marrowick");
    EXPECT_EQ(fileContents("com.quembly.marrowick.suite"),
              Plist(Plist::Dictionary{{"settings.hidingMinimizes", true}}));
    EXPECT_EQ(file.hidingMinimizes("com.quembly.marrowick"), true);
}

struct HidingCase {
    const char* name;
    bool testBuild;
    bool check;
    std::optional<bool> suite;
    bool expected;
};

class WindowHidingRule : public testing::TestWithParam<HidingCase> {};

TEST_P(WindowHidingRule, TestBuildsAskTheirCheckOthersTheHub) {
    const auto& c = GetParam();
    EXPECT_EQ(WindowHiding::minimizes(c.testBuild, [&] { return c.check; }, [&] { return c.suite; }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowHidingRule,
                         testing::Values(HidingCase{"testBuildTakesItsCheck", true, true, false, true},
                                         HidingCase{"testBuildIgnoresTheHub", true, false, true, false},
                                         HidingCase{"otherBuildTakesTheHub", false, false, true, true},
                                         HidingCase{"noHubSettingIsFalse", false, true, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
