// Installing one carried app into a temporary Applications folder on the real file system: a copy
// that fails its signature check, or a place that is not that app's, leaves the destination as it was;
// one that passes is in place and known to the desktop by an entry that validates.
#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Install/SuiteInstall.h"

#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using Suite::App;

class SuiteInstallLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        std::ofstream(root_ + "/ours.seed") << Signing::newSeedText();
        ours_ = *Signing::keyFromSeedFile(root_ + "/ours.seed");
        std::ofstream(root_ + "/own.seed") << Signing::newSeedText();
        testsOwn_ = *Signing::keyFromSeedFile(root_ + "/own.seed");
    }

    // A release Dulmere at `at` of the given build.
    std::string bundle(const std::string& at, const std::string& build) { return bundle(at, build, dulmere_); }
    std::string bundle(const std::string& at, const std::string& build, const std::string& id) {
        fs::create_directories(at + "/Contents/MacOS");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(id)}, {"CFBundleExecutable", Plist("Fennic")},
                               {"CFBundleName", Plist("Dulmere")}, {"CFBundleShortVersionString", Plist(build)}};
        std::ofstream(at + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::ofstream(at + "/Contents/MacOS/Fennic") << "#!/bin/sh\necho " << build << "\n";
        // A program as a build leaves it, which is also how it is installed.
        fs::permissions(at + "/Contents/MacOS/Fennic", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
        return at;
    }
    SuiteInstall::CopyRules rules() const {
        SuiteInstall::CopyRules made;
        made.mustBe = dulmere_;
        made.team = Signing::teamOf(ours_.publicKey);
        made.own = SuitePeer::Own{made.team, false, Suite::Flavor::release, ours_.publicKey};
        made.hubBundle = applications_ + "/Ulvastra.app";
        made.registered = [](const std::string& at) { EXPECT_EQ(DesktopRegistration::registerBundle(at), std::nullopt); };
        return made;
    }

    test::Sandbox sandbox_{"suite-install"};
    std::string root_ = sandbox_.path();
    std::string applications_ = root_ + "/Applications";
    std::string destination_ = applications_ + "/Ulvastra Apps/Dulmere.app";
    std::string dulmere_ = Suite::identifier(App::fennic, Suite::Flavor::release);
    Signing::Key ours_, testsOwn_;
};

TEST_F(SuiteInstallLiveTest, ACopySealedWithAnotherKeyLeavesTheInstalledCopyByteForByte) {
    const auto carried = bundle(root_ + "/carried/Dulmere.app", "2.0");
    ASSERT_EQ(Signing::sign(carried, dulmere_, testsOwn_), std::nullopt);
    bundle(destination_, "1.0");
    ASSERT_EQ(Signing::sign(destination_, dulmere_, ours_), std::nullopt);
    const auto before = test::treeOf(applications_);

    const auto problem = SuiteInstall::liveCopy(carried, destination_, App::fennic, rules());
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->starts_with("Installation failed because ")) << *problem;
    EXPECT_EQ(test::treeOf(applications_), before);
    EXPECT_FALSE(DesktopRegistration::entryFile(dulmere_) && fs::exists(*DesktopRegistration::entryFile(dulmere_)));
}

TEST_F(SuiteInstallLiveTest, ACopySealedByTheHubsTeamIsInPlaceAndItsDesktopEntryValidates) {
    const auto carried = bundle(root_ + "/carried/Dulmere.app", "2.0");
    ASSERT_EQ(Signing::sign(carried, dulmere_, ours_), std::nullopt);
    bundle(destination_, "1.0");
    EXPECT_EQ(SuiteInstall::liveCopy(carried, destination_, App::fennic, rules()), std::nullopt);
    EXPECT_EQ(test::treeOf(destination_), test::treeOf(carried));

    const auto entry = DesktopRegistration::entryFile(dulmere_);
    ASSERT_TRUE(entry && fs::exists(*entry));
    const auto validated = test::ChildProcess::run({"desktop-file-validate", *entry}, std::nullopt, test::ChildProcess::Stream::piped);
    EXPECT_EQ(validated.exitCode(), 0) << validated.output << validated.errors;
    EXPECT_NE(test::contentOf(*entry).find(destination_ + "/Contents/MacOS/Fennic"), std::string::npos);
}

TEST_F(SuiteInstallLiveTest, APlaceThatIsNotThatAppsBundleOrLiesInTheHubIsNeverWritten) {
    const auto carried = bundle(root_ + "/carried/Dulmere.app", "2.0");
    ASSERT_EQ(Signing::sign(carried, dulmere_, ours_), std::nullopt);
    const std::vector<std::pair<std::string, std::function<std::string()>>> places{
        {"a folder of the user's", [&] {
             fs::create_directories(destination_ + "/notes");
             std::ofstream(destination_ + "/notes/keep.txt") << "mine";
             return destination_;
         }},
        {"another app's bundle", [&] { return bundle(applications_ + "/Other/Dulmere.app", "1.0", "org.example.other"); }},
        {"inside the hub", [&] { return applications_ + "/Ulvastra.app/Contents/Library/Suite/Dulmere.app"; }},
        {"a leftover staging folder that is no bundle", [&] {
             fs::create_directories(applications_ + "/Left/.Dulmere.installing.app/data");
             std::ofstream(applications_ + "/Left/.Dulmere.installing.app/data/x") << "mine";
             return applications_ + "/Left/Dulmere.app";
         }},
    };
    for (const auto& [name, make] : places) {
        const auto destination = make();
        const auto before = test::treeOf(applications_);
        EXPECT_TRUE(SuiteInstall::liveCopy(carried, destination, App::fennic, rules())) << name;
        EXPECT_EQ(test::treeOf(applications_), before) << name;
    }
}

}  // namespace
}  // namespace ulv::marrowick
