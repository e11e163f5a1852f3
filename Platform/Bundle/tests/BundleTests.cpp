// Telling bundled executables by path, reading a bundle's Info.plist, and the main bundle from inside one.
#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Bundle/MainBundle.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ulv {
namespace {

struct RootCase {
    const char* executable;
    std::optional<std::string> root;
    friend void PrintTo(const RootCase& c, std::ostream* os) { *os << c.executable; }
};

const RootCase rootCases[] = {
    {"/Applications/Fennic.app/Contents/MacOS/Fennic", "/Applications/Fennic.app"},
    {"/home/u/Applications/Marrowick.app/Contents/Library/Suite/Zentrel.app/Contents/MacOS/Zentrel",
     "/home/u/Applications/Marrowick.app/Contents/Library/Suite/Zentrel.app"},
    {"/home/u/Applications/Marrowick.app/Contents/MacOS/Marrowick", "/home/u/Applications/Marrowick.app"},
    {"/Fennic.app/Contents/MacOS/Fennic", "/Fennic.app"},
    {"/opt/My Tool.app/Contents/MacOS/tool (deleted)", "/opt/My Tool.app"},
    {"Fennic.app/Contents/MacOS/Fennic", "Fennic.app"},
    {"/usr/bin/xterm", std::nullopt},
    {"/opt/Fennic.app/Contents/Fennic", std::nullopt},
    {"/opt/Fennic.app/Contents/MacOS/", std::nullopt},
    {"/opt/Fennic.app/Contents/MacOS/helpers/Fennic", std::nullopt},
    {"/opt/Fennic/Contents/MacOS/Fennic", std::nullopt},
    {"/opt/.app/Contents/MacOS/Fennic", std::nullopt},
    {"/opt/Fennic.app/contents/macos/Fennic", std::nullopt},
    {"Contents/MacOS/Fennic", std::nullopt},
    {"", std::nullopt},
};

class BundleRoot : public testing::TestWithParam<RootCase> {};

TEST_P(BundleRoot, IsTheInnermostAppFolderOfABundledExecutable) {
    EXPECT_EQ(Bundle::bundleRootOf(GetParam().executable), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(Table, BundleRoot, testing::ValuesIn(rootCases));

class TempBundle : public testing::Test {
protected:
    void SetUp() override {
        app_ = root_ + "/Fennic.app";
        std::filesystem::create_directories(app_ + "/Contents/MacOS");
        std::filesystem::create_directories(app_ + "/Contents/Resources");
        std::ofstream(app_ + "/Contents/Resources/MenuBarIcon.svg") << "<svg/>";
    }
    void writeInfo(const Plist& info) {
        std::ofstream(app_ + "/Contents/Info.plist") << *PropertyList::writeXml(info);
    }
    static Plist fennicInfo() {
        return Plist(Plist::Dictionary{{"CFBundleIdentifier", Plist("com.quembly.fennic.dev")},
                                       {"CFBundleName", Plist("Fennic")},
                                       {"CFBundleExecutable", Plist("Fennic")},
                                       {"BuildNumber", Plist(12)}});
    }
    test::TemporaryFolder folder_{"bundle"};
    std::string root_ = folder_.path(), app_;
};

TEST_F(TempBundle, InfoPlistIsRead) {
    writeInfo(fennicInfo());
    auto info = BundleInfo::read(app_);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bundlePath(), app_);
    EXPECT_EQ(Plist(info->infoDictionary()), fennicInfo());
    EXPECT_EQ(info->identifier(), "com.quembly.fennic.dev");
    EXPECT_EQ(info->stringForKey("CFBundleName"), "Fennic");
    EXPECT_EQ(info->stringForKey("BuildNumber"), std::nullopt);  // not a text
    EXPECT_EQ(info->stringForKey("Absent"), std::nullopt);
    EXPECT_EQ(info->resourcePath("MenuBarIcon", "svg"), app_ + "/Contents/Resources/MenuBarIcon.svg");
    EXPECT_EQ(info->resourcePath("MenuBarIcon.svg", ""), app_ + "/Contents/Resources/MenuBarIcon.svg");
    EXPECT_EQ(info->resourcePath("Absent", "svg"), std::nullopt);
    EXPECT_EQ(info->resourcePath("../Info", "plist"), std::nullopt);
    EXPECT_EQ(info->resourcePath("..", ""), std::nullopt);
}

TEST_F(TempBundle, WithoutADictionaryInInfoPlistIsNotRead) {
    EXPECT_EQ(BundleInfo::read(app_), std::nullopt);  // no Info.plist
    writeInfo(Plist(Plist::Array{Plist("not a dictionary")}));
    EXPECT_EQ(BundleInfo::read(app_), std::nullopt);
    std::ofstream(app_ + "/Contents/Info.plist") << "<?xml version=\"1.0\"?><plist><dict><key>";
    EXPECT_EQ(BundleInfo::read(app_), std::nullopt);
}

std::string runProbe(const std::string& executable) { return test::ChildProcess::run({executable}).output; }

TEST_F(TempBundle, MainBundleOfAProgramRunFromItIsThatBundle) {
    writeInfo(fennicInfo());
    std::string executable = app_ + "/Contents/MacOS/Fennic";
    std::filesystem::copy_file(ULV_BUNDLE_PROBE, executable);
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
    EXPECT_EQ(runProbe(executable), "path=" + app_ + "\ninfo=yes\nidentifier=com.quembly.fennic.dev\nname=Fennic\n"
                                     "build=(none)\nicon=" + app_ + "/Contents/Resources/MenuBarIcon.svg\n"
                                     "missing=(none)\n");
}

TEST_F(TempBundle, MainBundleWithABrokenInfoPlistHasOnlyItsPathAndResources) {
    std::ofstream(app_ + "/Contents/Info.plist") << "garbage";
    std::string executable = app_ + "/Contents/MacOS/Fennic";
    std::filesystem::copy_file(ULV_BUNDLE_PROBE, executable);
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
    EXPECT_EQ(runProbe(executable), "path=" + app_ + "\ninfo=(none)\nidentifier=(none)\nname=(none)\n"
                                     "build=(none)\nicon=" + app_ + "/Contents/Resources/MenuBarIcon.svg\n"
                                     "missing=(none)\n");
}

// An executable helper, a file that is not executable and a folder beside the probe in `folder`,
// and what the probe finds of them.
std::string helpersFoundBeside(const std::string& folder, const std::string& probe) {
    namespace fs = std::filesystem;
    fs::copy_file(ULV_BUNDLE_PROBE, folder + "/" + probe);
    fs::copy_file(ULV_BUNDLE_PROBE, folder + "/Helper");
    std::ofstream(folder + "/Plain") << "not a program";
    fs::permissions(folder + "/Plain", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(folder + "/Folder");
    return test::ChildProcess::run({folder + "/" + probe, "helpers"}).output;
}

TEST_F(TempBundle, AHelperProgramIsTheExecutableOfThatNameInTheBundlesProgramFolder) {
    writeInfo(fennicInfo());
    const std::string programs = app_ + "/Contents/MacOS";
    EXPECT_EQ(helpersFoundBeside(programs, "Fennic"),
              "helper=" + programs + "/Helper\nplain=(none)\nfolder=(none)\nmissing=(none)\noutside=(none)\n");
}

TEST_F(TempBundle, AProgramOutsideABundleFindsItsHelpersBesideItself) {
    const std::string plain = root_ + "/build";
    std::filesystem::create_directories(plain);
    EXPECT_EQ(helpersFoundBeside(plain, "Probe"),
              "helper=" + plain + "/Helper\nplain=(none)\nfolder=(none)\nmissing=(none)\noutside=(none)\n");
}

TEST(MainBundle, OfAProgramOutsideABundleIsNone) {
    EXPECT_EQ(runProbe(ULV_BUNDLE_PROBE), "path=(none)\ninfo=(none)\nidentifier=(none)\nname=(none)\n"
                                          "build=(none)\nicon=(none)\nmissing=(none)\n");
    EXPECT_EQ(MainBundle::bundlePath(), std::nullopt);
    EXPECT_EQ(MainBundle::infoDictionary(), nullptr);
}

}  // namespace
}  // namespace ulv
