// The catalogue's walk on temporary trees: depths, what is never entered, links, the entry found last,
// the order, desktop entries by their IDs; and which changes call for a new walk.
#include "ZentrelCore/Catalogue/AppScan.h"

#include "TestSupport/Files.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ulv::zentrel {

void PrintTo(const AppEntry& entry, std::ostream* os) { *os << "{" << entry.name << ", " << entry.url << "}"; }

namespace {

namespace fs = std::filesystem;
using AppScan::Finds;
using AppScan::Root;

class AppScanTree : public testing::Test {
protected:
    // A bundle folder (or any file) at `relative`, with its folders.
    std::string make(const std::string& relative, bool folder = true) {
        const fs::path path = fs::path(temp.path()) / relative;
        fs::create_directories(folder ? path : path.parent_path());
        if (!folder) std::ofstream(path) << "";
        return path.string();
    }
    // A desktop entry whose text the test's reader takes as its name, and "hidden" on a second line.
    std::string entry(const std::string& relative, const std::string& name, bool hidden = false) {
        const fs::path path = fs::path(temp.path()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << name << (hidden ? "\nhidden" : "");
        return path.string();
    }
    std::string at(const std::string& relative) const { return (fs::path(temp.path()) / relative).string(); }

    static std::optional<AppScan::DesktopEntry> readEntry(const std::string& path) {
        const std::string text = test::contentOf(path);
        if (text.empty()) return std::nullopt;
        const auto newline = text.find('\n');
        return AppScan::DesktopEntry{text.substr(0, newline), newline == std::string::npos};
    }

    std::vector<AppEntry> scan(const std::vector<Root>& roots, const std::vector<std::string>& singles = {}) const {
        return AppScan::scan(roots, folders, singles);
    }

    test::TemporaryFolder temp{"zentrel-apps"};
    AppScan::Folders folders = AppScan::Folders::live(readEntry);
};

TEST_F(AppScanTree, TheDepthCountsThePlainFoldersBelowTheRoot) {
    const auto four = make("Applications/1/2/3/4/Four.app");
    make("Applications/1/2/3/4/5/Five.app");
    const auto top = make("Applications/Top.app");
    const auto cask = make("Caskroom/tool/2.1/Tool.app");
    make("Caskroom/tool/2.1/deeper/still/Deep.app");
    EXPECT_EQ(scan({Root(at("Applications"), 4), Root(at("Caskroom"), 3)}),
              (std::vector<AppEntry>{{"Four", four}, {"Tool", cask}, {"Top", top}}));
    EXPECT_EQ(scan({Root(at("Applications"), 0)}), (std::vector<AppEntry>{{"Top", top}}));
}

TEST_F(AppScanTree, HiddenFoldersBundlesFrameworksAndLinkedFoldersAreNeverEntered) {
    make("Apps/.hidden/Secret.app");
    make("Apps/.Dot.app");
    make("Apps/Outer.app/Contents/Inner.app");
    make("Apps/Kit.framework/Versions/Framed.app");
    const auto elsewhere = make("Elsewhere/Linked/Far.app");
    fs::create_directory_symlink(fs::path(elsewhere).parent_path(), at("Apps/linked"));
    EXPECT_EQ(scan({Root(at("Apps"), 4)}), (std::vector<AppEntry>{{"Outer", at("Apps/Outer.app")}}));
}

TEST_F(AppScanTree, APackageFolderIsNotEntered) {
    make("Apps/Bundle.pkg/Packed.app");
    const auto plain = make("Apps/Plain/Found.app");
    AppScan::Folders marking = folders;
    marking.facts = [&](const std::string& path) -> std::optional<AppScan::Facts> {
        auto facts = folders.facts(path);
        if (facts && path.ends_with(".pkg")) facts->isPackage = true;
        return facts;
    };
    EXPECT_EQ(AppScan::scan({Root(at("Apps"), 4)}, marking), (std::vector<AppEntry>{{"Found", plain}}));
}

TEST_F(AppScanTree, AnythingNamedAsABundleIsListedWhenItExists) {
    const auto file = make("Apps/Script.app", false);
    const auto shouting = make("Apps/Loud.APP");
    fs::create_symlink(at("nowhere/Gone.app"), at("Apps/Gone.app"));  // a broken link exists nowhere
    EXPECT_EQ(scan({Root(at("Apps"), 1)}), (std::vector<AppEntry>{{"Loud", shouting}, {"Script", file}}));
}

TEST_F(AppScanTree, OfThePathsToOneBundleTheOneFoundLastStands) {
    const auto real = make("Caskroom/pad/1.0/Sketch Pad.app");
    fs::create_directories(at("Applications"));
    fs::create_directory_symlink(real, at("Applications/Pad Link.app"));
    const Root applications(at("Applications"), 4), caskroom(at("Caskroom"), 3);
    EXPECT_EQ(scan({applications, caskroom}), (std::vector<AppEntry>{{"Sketch Pad", real}}));
    EXPECT_EQ(scan({caskroom, applications}), (std::vector<AppEntry>{{"Pad Link", at("Applications/Pad Link.app")}}));
    // A single found after the walk stands for what the walk found.
    EXPECT_EQ(scan({caskroom}, {at("Applications/Pad Link.app"), at("Applications/Missing.app")}),
              (std::vector<AppEntry>{{"Pad Link", at("Applications/Pad Link.app")}}));
}

TEST_F(AppScanTree, NamesSortIgnoringCaseAndEqualNamesByPath) {
    const auto b = make("Apps/Banana.app");
    const auto a = make("Apps/apple.app");
    const auto second = make("Apps/z/Apple.app");
    const auto first = make("Apps/y/Apple.app");
    EXPECT_EQ(scan({Root(at("Apps"), 2)}),
              (std::vector<AppEntry>{{"apple", a}, {"Apple", first}, {"Apple", second}, {"Banana", b}}));
}

TEST_F(AppScanTree, DesktopEntriesAreOneAppPerIdTheHigherFolderStanding) {
    const Root low(at("usr/share/applications"), 4, Finds::desktopEntries);
    const Root high(at("home/.local/share/applications"), 4, Finds::desktopEntries);
    entry("usr/share/applications/org.example.Pad.desktop", "Pad");
    const auto mine = entry("home/.local/share/applications/org.example.Pad.desktop", "My Pad");
    entry("usr/share/applications/org.example.Mail.desktop", "Mail");
    entry("home/.local/share/applications/org.example.Mail.desktop", "Mail", true);
    entry("usr/share/applications/kde/viewer.desktop", "Viewer");
    const auto dashed = entry("home/.local/share/applications/kde-viewer.desktop", "Picture Viewer");
    const auto kept = entry("usr/share/applications/org.example.Clock.desktop", "Clock");
    make("home/.local/share/applications/org.example.Clock.desktop", false);  // unreadable: takes nothing out
    make("usr/share/applications/Bundle.app");                              // bundles are not looked for here
    entry("usr/share/applications/.hidden/Secret.desktop", "Secret");
    entry("usr/share/applications/notes.txt", "Notes");

    EXPECT_EQ(scan({low, high}), (std::vector<AppEntry>{{"Clock", kept}, {"My Pad", mine}, {"Picture Viewer", dashed}}));
}

TEST_F(AppScanTree, WhatCannotBeReadContributesNothing) {
    const auto found = make("Apps/Found.app");
    EXPECT_EQ(scan({Root(at("missing"), 4), Root(at("Apps"), 4), Root(found, 4)}), (std::vector<AppEntry>{{"Found", found}}));
    AppScan::Folders none = folders;
    none.desktopEntry = nullptr;
    entry("share/applications/x.desktop", "X");
    EXPECT_EQ(AppScan::scan({Root(at("share/applications"), 4, Finds::desktopEntries)}, none), std::vector<AppEntry>{});
}

TEST(AppScan, TheUsualRootsGoFromTheLowestPrecedenceToTheHighest) {
    const auto env = Places::Environment::fromTable(
        {{"HOME", "/home/u"}, {"XDG_DATA_DIRS", "/home/u/.local/share/flatpak/exports/share:/usr/local/share:/usr/share"}});
    const std::vector<Root> expected{
        Root("/Applications", 4),
        Root("/home/u/Applications", 4),
        Root("/var/lib/snapd/desktop/applications", 3, Finds::desktopEntries),
        Root("/var/lib/flatpak/exports/share/applications", 3, Finds::desktopEntries),
        Root("/usr/share/applications", 4, Finds::desktopEntries),
        Root("/usr/local/share/applications", 4, Finds::desktopEntries),
        Root("/home/u/.local/share/flatpak/exports/share/applications", 4, Finds::desktopEntries),
        Root("/home/u/.local/share/applications", 4, Finds::desktopEntries),
    };
    EXPECT_EQ(AppScan::usualRoots(env), expected);
    EXPECT_TRUE(AppScan::singles.empty());
}

TEST(AppScan, AChangeInsideABundleDoesNotMatter) {
    const std::pair<std::string_view, bool> table[] = {
        {"/Applications/Sketch Pad.app/Contents", false},
        {"/Applications/Sketch Pad.APP/Contents/Resources", false},
        {"/home/u/Applications/x/Tool.App/Contents/MacOS", false},
        {"/Applications", true},
        {"/Applications/Sketch Pad.app", true},
        {"/", true},
        {"", true},
        {"/usr/share/applications/org.example.Pad.desktop", true},
        {"//Applications//x.app//", true},
    };
    for (const auto& [path, matters] : table) EXPECT_EQ(AppScan::changeMatters(path), matters) << path;
}

}  // namespace
}  // namespace ulv::zentrel
