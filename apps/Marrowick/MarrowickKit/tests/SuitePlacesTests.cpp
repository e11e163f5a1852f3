// Where the suite's apps count as present, over folders of the test's own.
#include "MarrowickKit/Places/SuiteFolders.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using Suite::App;
using Choice = SuiteSetup::Choice;

struct SuitePlacesTest : ::testing::Test {
    test::TemporaryFolder folder{"suite-places"};
    std::string root = folder.path();
    std::optional<std::string> foundAt;
    SuitePlaces places{root + "/Applications", root + "/Hub.app/Contents/Library/Suite", true,
                       [this](App app) { return app == App::fennic ? foundAt : std::nullopt; }};

    // A bundle of `app` at `path`; a short version of none leaves the key out.
    std::string bundle(const std::string& path, App app, std::optional<std::string> shortVersion) {
        fs::create_directories(path + "/Contents");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(Suite::identifier(app, Suite::Flavor::release))}};
        if (shortVersion) info["CFBundleShortVersionString"] = Plist(*shortVersion);
        std::ofstream(path + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        return path;
    }
    std::string carry(App app, std::optional<std::string> version) {
        return bundle(places.carriedFolder + "/" + std::string(Suite::name(app)) + ".app", app, version);
    }
};

TEST_F(SuitePlacesTest, AnAppOnlyOutsideTheFolderIsPresentThereAndItsPathCountsForTheQuitPlan) {
    foundAt = bundle(root + "/elsewhere/Dulmere.app", App::fennic, "1.0");
    carry(App::fennic, "2.0");
    EXPECT_EQ(places.outside(App::fennic), foundAt);
    EXPECT_EQ(places.present(App::fennic), *foundAt);
    EXPECT_EQ(places.choices().at(App::fennic), Choice::replace(BundleVersion::make("1.0", std::nullopt)));
    const SuiteSetup::Running elsewhere{70, Suite::identifier(App::fennic, Suite::Flavor::release), foundAt};
    EXPECT_TRUE(places.quits({elsewhere}, 1, {}, std::nullopt).empty()) << "the present copy, not chosen, quit";
    EXPECT_EQ(places.quits({elsewhere}, 1, {App::fennic}, std::nullopt).size(), 1u);
}

TEST_F(SuitePlacesTest, AnAppInTheFolderAndElsewhereIsPresentInTheFolder) {
    foundAt = bundle(root + "/elsewhere/Dulmere.app", App::fennic, "1.0");
    const auto inFolder = bundle(places.installed(App::fennic), App::fennic, "1.0");
    EXPECT_EQ(places.outside(App::fennic), std::nullopt);
    EXPECT_EQ(places.present(App::fennic), inFolder);
    EXPECT_EQ(inFolder, root + "/Applications/Ulvastra Apps/Dulmere.app");
}

struct ChoiceCase {
    const char* name;
    std::optional<std::string> carried;  // none: no short version in the carried copy
    bool installed;
    std::optional<std::string> installedVersion;
    Choice choice;
};

struct ChoiceTest : SuitePlacesTest, ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, EachCarriedAppGetsItsChoiceFromBothVersions) {
    const auto& c = GetParam();
    carry(App::orrelan, c.carried);
    if (c.installed) bundle(places.installed(App::orrelan), App::orrelan, c.installedVersion);
    const auto choices = places.choices();
    ASSERT_EQ(choices.size(), 1u) << "only carried apps, never the hub";
    EXPECT_EQ(choices.at(App::orrelan), c.choice);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ChoiceTest,
    ::testing::Values(ChoiceCase{"notInstalled", "2.0", false, std::nullopt, Choice::install()},
                      ChoiceCase{"olderInstalled", "2.0", true, "1.0", Choice::replace(BundleVersion::make("1.0", std::nullopt))},
                      ChoiceCase{"installedWithoutShortVersion", "2.0", true, std::nullopt, Choice::replace(std::nullopt)},
                      ChoiceCase{"installedWithEmptyShortVersion", "2.0", true, "", Choice::replace(std::nullopt)},
                      ChoiceCase{"carriedUnreadable", std::nullopt, true, "1.0", Choice::keep(BundleVersion::make("1.0", std::nullopt))},
                      ChoiceCase{"sameInstalled", "2.0", true, "2.0", Choice::keep(BundleVersion::make("2.0", std::nullopt))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuitePlacesTest, AHubThatCarriesNothingOffersNoChoicesWhateverItsFolderHolds) {
    carry(App::orrelan, "2.0");
    places.carries = false;
    EXPECT_EQ(places.carried(App::orrelan), std::nullopt);
    EXPECT_TRUE(places.choices().empty());
}

TEST_F(SuitePlacesTest, AHubOutsideABundleHasNoPlaceToInstallInto) {
    places.applications.clear();
    EXPECT_EQ(places.appsFolder(), "");
    EXPECT_EQ(places.installed(App::orrelan), "");
    EXPECT_EQ(places.installedVersion(App::orrelan), std::nullopt);
}

TEST(SuiteFoldersTest, MissingNamesAreSplitAtEveryCommaWithoutEmptyNames) {
    EXPECT_EQ(SuiteFolders::namesIn("Dulmere,,Quistel,"), (std::set<std::string>{"Dulmere", "Quistel"}));
    EXPECT_TRUE(SuiteFolders::namesIn("").empty());
    EXPECT_TRUE(SuiteFolders::namesIn(",,").empty());
}

}  // namespace
}  // namespace ulv::marrowick
