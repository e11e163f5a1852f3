// The Trash and the desktop entries as the uninstall leaves them, in a temporary home: every item a
// file or folder under Trash/files with its .trashinfo under Trash/info, as the freedesktop Trash writes them.
#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Uninstall/Trash.h"

#include "CommonKit/Life/LoginItem.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

class TrashLiveTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox_.enter(); }

    test::Sandbox sandbox_{"trash"};
    std::string data_ = sandbox_.variables().at("XDG_DATA_HOME");
    std::string root_ = sandbox_.path();
};

TEST_F(TrashLiveTest, EachItemLandsInTheHomeTrashWithItsPathAndDeletionDate) {
    const std::string bundle = root_ + "/Ulvastra Apps/Dulmere.app";
    fs::create_directories(bundle + "/Contents");
    std::ofstream(bundle + "/Contents/Info.plist") << "info";
    const std::string log = root_ + "/fennic.log";
    std::ofstream(log) << "lines";

    EXPECT_TRUE(Trash::move({bundle, log}).empty());
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(test::contentOf(data_ + "/Trash/files/Dulmere.app/Contents/Info.plist"), "info");
    EXPECT_EQ(test::contentOf(data_ + "/Trash/files/fennic.log"), "lines");
    const auto info = test::contentOf(data_ + "/Trash/info/Dulmere.app.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\n")) << info;
    // The path is written as a URL's path: the blank in the folder's name escaped.
    EXPECT_NE(info.find("Path=" + root_ + "/Ulvastra%20Apps/Dulmere.app\n"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"))) << info;
    EXPECT_TRUE(fs::exists(data_ + "/Trash/info/fennic.log.trashinfo"));
}

TEST_F(TrashLiveTest, AnItemThatIsGoneAlreadyIsNoProblemAndNothingElseIsTouched) {
    std::ofstream(root_ + "/keep") << "mine";
    EXPECT_TRUE(Trash::move({root_ + "/never-was"}).empty());
    EXPECT_EQ(test::contentOf(root_ + "/keep"), "mine");
}

TEST_F(TrashLiveTest, OnlyTheEntriesThatStartAProgramInsideTheBundlesAreTakenAway) {
    const std::string bundle = root_ + "/Ulvastra Apps/Dulmere.app";
    const std::string other = root_ + "/Ulvastra Apps/Dulmere.app.old";
    for (const auto& at : {bundle, other}) {
        fs::create_directories(at + "/Contents/MacOS");
        std::ofstream(at + "/Contents/MacOS/Fennic") << "#!/bin/sh\n";
        fs::permissions(at + "/Contents/MacOS/Fennic", fs::perms::owner_all);
    }
    const std::string applications = data_ + "/applications";
    const std::string autostart = sandbox_.variables().at("XDG_CONFIG_HOME") + "/autostart";
    fs::create_directories(applications);
    fs::create_directories(autostart);
    std::ofstream(applications + "/com.quembly.fennic.desktop")
        << DesktopRegistration::entryText("Dulmere", bundle + "/Contents/MacOS/Fennic", std::nullopt);
    std::ofstream(autostart + "/com.quembly.fennic.desktop") << LoginItem::entryText("Dulmere", bundle + "/Contents/MacOS/Fennic");
    std::ofstream(applications + "/old.desktop")
        << DesktopRegistration::entryText("Old", other + "/Contents/MacOS/Fennic", std::nullopt);

    const auto removed = DesktopRegistration::unregisterInside({bundle});
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(fs::exists(applications + "/com.quembly.fennic.desktop"));
    EXPECT_FALSE(fs::exists(autostart + "/com.quembly.fennic.desktop"));
    EXPECT_TRUE(fs::exists(applications + "/old.desktop")) << "a bundle whose name only begins like it";
}

}  // namespace
}  // namespace ulv::marrowick
