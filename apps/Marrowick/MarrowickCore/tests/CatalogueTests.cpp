// The catalogue of managed apps and the rules for which copy on disk the hub starts.
#include "MarrowickCore/Catalogue/AppLocation.h"
#include "MarrowickCore/Catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Kind = SuiteSetup::Need::Kind;

TEST(Catalogue, SevenAppsInSuiteOrderNeverTheHub) {
    const auto& apps = Catalogue::apps();
    ASSERT_EQ(apps.size(), 7u);
    EXPECT_EQ(apps.front().name, "Tamsory");
    EXPECT_EQ(apps.back().name, "Pellinor");
    const std::vector<std::string> folders{"Gorrish", "Zentrel", "Orrelan", "Kestley", "Fennic", "Pivvery", "Halvane"};
    for (std::size_t i = 0; i < apps.size(); ++i) EXPECT_EQ(apps[i].folder, folders[i]);
    EXPECT_FALSE(Catalogue::entry(App::hub));
    for (const auto& app : apps) EXPECT_NE(app.bundleID, Suite::identifier(App::hub, Suite::flavor()));
}

TEST(Catalogue, EntriesAsTheHubDescribesThem) {
    struct Row {
        App app;
        std::optional<Stage> stage;
        std::set<Kind> permissions;
        bool hasTour, hasKeys;
        const char* summary;
    };
    const Row table[] = {
        {App::gorrish, std::nullopt, {Kind::windows}, true, false, "Group windows and shortcuts by project"},
        {App::zentrel, std::nullopt, {Kind::windows}, true, true, "Draw a box for your next window"},
        {App::orrelan, std::nullopt, {Kind::windows, Kind::pictures}, true, true, "Find and switch windows on a 3D wheel"},
        {App::kestley, std::nullopt, {Kind::windows}, true, true, "Move, resize and place windows without clicking"},
        {App::fennic, std::nullopt, {Kind::windows, Kind::pictures}, true, true, "Roll windows up to their title bars"},
        {App::pivvery, Stage::alpha, {}, true, false, "Highlight the pointer and clicks"},
        {App::halvane, Stage::comingSoon, {}, false, false, "A control tower for AI agents (coming soon)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.summary);
        const auto entry = Catalogue::entry(row.app);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->stage, row.stage);
        EXPECT_EQ(entry->permissions, row.permissions);
        EXPECT_EQ(entry->hasTour, row.hasTour);
        EXPECT_EQ(entry->hasKeys, row.hasKeys);
        EXPECT_EQ(entry->summary, row.summary);
    }
    EXPECT_EQ(Catalogue::entry(App::fennic)->about,
              "Make room without losing your place. Roll a window up to its title bar, then roll it down when you "
              "need it.");
}

TEST(Catalogue, BundleIdentifiersFollowTheFlavor) {
    for (const auto& app : Catalogue::apps(Suite::Flavor::development)) EXPECT_TRUE(app.bundleID.ends_with(".dev"));
    for (const auto& app : Catalogue::apps(Suite::Flavor::release)) EXPECT_FALSE(app.bundleID.ends_with(".dev"));
    EXPECT_EQ(Catalogue::apps(Suite::Flavor::release)[4].bundleID, "com.quembly.fennic");
    EXPECT_EQ(Catalogue::apps(Suite::Flavor::development)[4].bundleID, "com.quembly.fennic.dev");
    // The tests' own catalogue speaks to the development suite.
    EXPECT_EQ(Catalogue::apps(), Catalogue::apps(Suite::Flavor::development));
}

TEST(Catalogue, ToursToTryLeaveOutTheBoardAppAndTheAppWithoutATour) {
    EXPECT_EQ(Catalogue::toursToTry(),
              (std::vector<App>{App::zentrel, App::orrelan, App::kestley, App::fennic, App::pivvery}));
}

TEST(Catalogue, StageMarkersFollowTheName) {
    const auto& apps = Catalogue::apps();
    EXPECT_EQ(apps[5].name + marker(*apps[5].stage), "Ostravel (alpha)");
    EXPECT_EQ(apps[6].name + marker(*apps[6].stage), "Pellinor (coming soon)");
    EXPECT_TRUE(std::none_of(apps.begin(), apps.end(), [](const ManagedApp& app) { return app.stage == Stage::inDevelopment; }));
    EXPECT_EQ(stageFromRaw("in development"), Stage::inDevelopment);
    EXPECT_FALSE(stageFromRaw("Alpha"));
    EXPECT_FALSE(stageFromRaw("coming  soon"));
}

TEST(Catalogue, ManagedAppTexts) {
    const auto& fennic = Catalogue::apps()[4];
    EXPECT_EQ(fennic.relativeBundlePath(), "Fennic/build/Dulmere.app");
    EXPECT_EQ(fennic.buildHint(), "It is built from Ulvastra's source by apps/Fennic/build.sh.");
    const auto& nubrell = Catalogue::nubrell();
    EXPECT_EQ(nubrell.bundleID, "com.quembly.livetests.nubrell");
    EXPECT_TRUE(nubrell.hasKeys);
    EXPECT_TRUE(std::find(Catalogue::apps().begin(), Catalogue::apps().end(), nubrell) == Catalogue::apps().end());
}

TEST(AppLocation, IsInRepository) {
    const std::pair<const char*, bool> table[] = {
        {"/src/apps/Fennic/build/Dulmere.app", true},
        {"/src/release/1.4/Dulmere.app", true},
        {"/src/apps/Fennic/build", false},
        {"/src/release/beta/Dulmere.app", false},
        {"/src/release/1.4", false},
        {"/src/release/\u0663/Dulmere.app", true},
        {"/src/apps/Fennic/build/../build/Dulmere.app", true},
        {"/src/apps/Fennic/./build/Dulmere.app", true},
        {"/src/apps/Fennic/other/Dulmere.app", false},
        {"/Applications/Dulmere.app", false},
    };
    for (const auto& [path, expected] : table) EXPECT_EQ(AppLocation::isInRepository(path), expected) << path;
}

TEST(AppLocation, PlaceTests) {
    const std::vector<std::string> volumes{"/media", "/run/media", "/mnt"};
    const std::vector<std::string> trashes{"/home/u/.local/share/Trash"};
    EXPECT_TRUE(AppLocation::isCarried("/Applications/Ulvastra.app/Contents/Library/Suite/Dulmere.app"));
    EXPECT_FALSE(AppLocation::isCarried("/Applications/Dulmere.app"));
    EXPECT_TRUE(AppLocation::isOnDiskImage("/run/media/u/Installer/Dulmere.app", volumes));
    EXPECT_TRUE(AppLocation::isOnDiskImage("/mnt/Dulmere.app", volumes));
    EXPECT_FALSE(AppLocation::isOnDiskImage("/mnt", volumes));
    EXPECT_FALSE(AppLocation::isOnDiskImage("/mediafiles/Dulmere.app", volumes));
    EXPECT_FALSE(AppLocation::isOnDiskImage("/media/../Applications/Dulmere.app", volumes));
    EXPECT_TRUE(AppLocation::isInTrash("/home/u/.Trash/Dulmere.app", {}));
    EXPECT_TRUE(AppLocation::isInTrash("/media/stick/.Trashes/501/Dulmere.app", {}));
    EXPECT_TRUE(AppLocation::isInTrash("/media/stick/.Trash-1000/files/Dulmere.app", {}));
    EXPECT_TRUE(AppLocation::isInTrash("/home/u/.local/share/Trash/files/Dulmere.app", trashes));
    EXPECT_FALSE(AppLocation::isInTrash("/home/u/.local/share/Trash/files/Dulmere.app", {}));
    EXPECT_FALSE(AppLocation::isInTrash("/home/u/.Trash-old/Dulmere.app", {}));
    EXPECT_FALSE(AppLocation::isInTrash("/home/u/Trash/Dulmere.app", trashes));
    EXPECT_TRUE(AppLocation::isInAppsFolder("/Applications/Ulvastra Apps/Dulmere.app"));
    EXPECT_TRUE(AppLocation::isInAppsFolder("/home/u/Applications/Ulvastra Apps/Dulmere.app"));
    EXPECT_FALSE(AppLocation::isInAppsFolder("/Applications/ulvastra apps/Dulmere.app"));
    EXPECT_TRUE(AppLocation::isInApplications("/home/u/Applications/Dulmere.app"));
    EXPECT_FALSE(AppLocation::isInApplications("/home/u/applications/Dulmere.app"));
}

struct Disk {
    std::map<std::string, std::vector<std::string>> known;
    std::set<std::string> present;

    AppLocation::Known knownFn() const {
        return [this](const std::string& id) {
            auto found = known.find(id);
            return found == known.end() ? std::vector<std::string>{} : found->second;
        };
    }
    AppLocation::Exists existsFn() const {
        return [this](const std::string& path) { return present.contains(path); };
    }
};

const AppLocation::Folders folders{{"/media", "/run/media", "/mnt"}, {"/home/u/.local/share/Trash"}};

std::optional<std::string> findFennic(const Disk& disk, Suite::Flavor flavor, const std::string& hub) {
    const auto fennic = Catalogue::apps(flavor)[4];
    return AppLocation::find(fennic, flavor, hub, disk.knownFn(), disk.existsFn(), folders);
}

TEST(AppLocation, ReleaseHubPrefersTheAppsFolderAndRefusesWhatItMustNotStart) {
    const std::string hub = "/Applications/Ulvastra.app";
    const std::vector<std::string> all{
        hub + "/Contents/Library/Suite/Dulmere.app",
        "/run/media/u/Installer/Ulvastra Apps/Dulmere.app",
        "/home/u/.Trash/Dulmere.app",
        "/Applications/Dulmere.app",
        "/Applications/Ulvastra Apps/Dulmere.app",
    };
    struct Row {
        std::size_t candidates;
        std::optional<std::string> found;
    };
    const Row table[] = {{5, all[4]}, {4, all[3]}, {3, std::nullopt}};
    for (const auto& row : table) {
        Disk disk;
        disk.known["com.quembly.fennic"] = {all.begin(), all.begin() + static_cast<long>(row.candidates)};
        disk.present = {all.begin(), all.end()};
        EXPECT_EQ(findFennic(disk, Suite::Flavor::release, hub), row.found) << row.candidates;
    }
}

TEST(AppLocation, ReleaseHubNeverTakesABuildOrTheHomeTrash) {
    for (const std::string only : {"/src/apps/Fennic/build/Dulmere.app", "/home/u/.local/share/Trash/files/Dulmere.app",
                                   "/media/stick/.Trash-1000/files/Dulmere.app"}) {
        Disk disk;
        disk.known["com.quembly.fennic"] = {only};
        disk.present = {only};
        EXPECT_EQ(findFennic(disk, Suite::Flavor::release, "/Applications/Ulvastra.app"), std::nullopt) << only;
        disk.known["com.quembly.fennic.dev"] = {only};
        EXPECT_EQ(findFennic(disk, Suite::Flavor::development, "/Applications/Ulvastra.app"), only) << only;
    }
}

TEST(AppLocation, DevelopmentHubUsesTheAppBuiltBesideIt) {
    const std::string hub = "/src/apps/Marrowick/build/Ulvastra.app";
    const std::string built = "/src/apps/Fennic/build/Dulmere.app";
    EXPECT_EQ(AppLocation::beside(Catalogue::apps()[4], hub), built);
    Disk disk;
    disk.known["com.quembly.fennic.dev"] = {"/run/media/u/Old/Dulmere.app", "/Applications/Ulvastra Apps/Dulmere.app"};
    disk.present = {built, "/run/media/u/Old/Dulmere.app", "/Applications/Ulvastra Apps/Dulmere.app"};
    EXPECT_EQ(findFennic(disk, Suite::Flavor::development, hub), built);
    disk.present.erase(built);
    EXPECT_EQ(findFennic(disk, Suite::Flavor::development, hub), "/run/media/u/Old/Dulmere.app");
}

TEST(AppLocation, DevelopmentHubOutsideASourceTreeNeverLooksBesideItself) {
    EXPECT_EQ(AppLocation::beside(Catalogue::apps()[4], "/Applications/Ulvastra.app"), std::nullopt);
    Disk disk;
    // What would lie beside an installed hub, were it taken for a source tree.
    disk.present = {"/Fennic/build/Dulmere.app"};
    EXPECT_EQ(findFennic(disk, Suite::Flavor::development, "/Applications/Ulvastra.app"), std::nullopt);
}

TEST(AppLocation, ACandidateThatDoesNotExistIsNeverReturned) {
    for (auto flavor : {Suite::Flavor::release, Suite::Flavor::development, Suite::Flavor::test}) {
        Disk disk;
        const auto id = Catalogue::apps(flavor)[4].bundleID;
        disk.known[id] = {"/Applications/Ulvastra Apps/Dulmere.app", "/Applications/Dulmere.app"};
        EXPECT_EQ(findFennic(disk, flavor, "/src/apps/Marrowick/build/Ulvastra.app"), std::nullopt);
        disk.present = {"/Applications/Dulmere.app"};
        EXPECT_EQ(findFennic(disk, flavor, "/src/apps/Marrowick/build/Ulvastra.app"), "/Applications/Dulmere.app");
    }
}

TEST(AppLocation, ComponentsTakeOutDotsAndDoubleDots) {
    EXPECT_EQ(AppLocation::components("/a/./b//c/../d/"), (std::vector<std::string>{"/", "a", "b", "d"}));
    EXPECT_EQ(AppLocation::components("/../a"), (std::vector<std::string>{"/", "a"}));
    EXPECT_TRUE(AppLocation::liesIn("/home/u/x", "/home/u/"));
    EXPECT_FALSE(AppLocation::liesIn("/home/u", "/home/u"));
    EXPECT_FALSE(AppLocation::liesIn("/home/user", "/home/u"));
}

}  // namespace
}  // namespace ulv::marrowick
