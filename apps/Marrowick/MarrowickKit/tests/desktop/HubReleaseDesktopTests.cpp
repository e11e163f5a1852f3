// A release hub as a person gets it, on a private desktop with a fresh home: the built hub laid out
// under the release identifiers with the five tool apps it carries, sealed by the test with a key of
// its own, run from the home's Applications folder. Its setup window installs the carried apps into
// "Ulvastra Apps", each copy sealed as it was, and writes their desktop entries; uninstalling from the
// hub window's Advanced page moves the bundles, folders and logs to the Trash and takes the entries
// away; a carried app sealed by another maker is not installed. The windows are worked as an assistive tool works them, by the names they speak over the
// accessibility bus. On failure the hub's log is shown.
#include "../PersonsCopies.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Places/Environment.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/Accessible.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <ctime>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using test::Accessible;
using test::runUntil;

const std::vector<Suite::App> carriedApps{Suite::App::zentrel, Suite::App::orrelan, Suite::App::fennic,
                                          Suite::App::pivvery, Suite::App::halvane};

class HubReleaseDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every running suite app counts wherever it runs: a hub gives way to any earlier copy of a
        // hub, and a release setup quits the suite apps it sees. The tests that start hubs take turns.
        ASSERT_TRUE(turn_.held());
        test::ensureApplication();
        fs::create_directories(applications_);
    }
    void TearDown() override {
        // The release setup quits every development build and other hub it finds: none of a person's.
        EXPECT_EQ(personsCopies_.disturbed(), "");
        if (hub_ && !hub_->endsWithin(std::chrono::milliseconds(0))) hub_->kill();
        hub_.reset();
        // Whatever of this home's suite still runs: the tools the setup installed and started.
        for (pid_t pid : startedHere()) ::kill(pid, SIGKILL);
        if (HasFailure()) std::cout << "--- the hub's log\n" << hubLog() << test::contentOf(variable("XDG_DATA_HOME") + "/Trash/files/Marrowick.log");
    }

    // "Ulvastra.app" under the release identifiers, carrying the five tools, each carried copy and
    // then the whole bundle sealed with the test's key as a distribution build is.
    // With `foreign`, that carried app is sealed by another maker's key instead.
    void layOutReleaseHub(std::optional<Suite::App> foreign = std::nullopt) {
        const std::string carriedFolder = hubBundle_ + "/Contents/Library/Suite";
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_ULVASTRA_BUNDLE, hubBundle_, Suite::identifier(Suite::App::hub, Suite::Flavor::release)));
        std::ofstream(sandbox_.path() + "/key.seed") << Signing::newSeedText();
        const auto key = Signing::keyFromSeedFile(sandbox_.path() + "/key.seed");
        ASSERT_TRUE(key);
        key_ = *key;
        Signing::SignOptions options;
        options.developerID = true;
        std::ofstream(sandbox_.path() + "/other.seed") << Signing::newSeedText();
        const auto other = Signing::keyFromSeedFile(sandbox_.path() + "/other.seed");
        ASSERT_TRUE(other);
        // A release build ships without debug information; with it, this build's bundle would hold
        // more than one seal check may hash.
        for (const auto& item : fs::recursive_directory_iterator(hubBundle_)) {
            if (!item.is_regular_file() || item.path().parent_path().filename() != "MacOS") continue;
            ASSERT_EQ(test::ChildProcess::run({"strip", "--strip-debug", item.path().string()}).exitCode(), 0) << item.path();
        }
        for (Suite::App app : carriedApps) {
            const std::string carried = carriedFolder + "/" + std::string(Suite::name(app)) + ".app";
            const std::string aside = sandbox_.path() + "/" + std::string(Suite::name(app)) + ".app";
            ASSERT_TRUE(fs::exists(carried + "/Contents/Info.plist")) << carried;
            fs::rename(carried, aside);
            ASSERT_TRUE(test::TemporaryBundle::copy(aside, carried, Suite::identifier(app, Suite::Flavor::release)));
            fs::remove_all(aside);
            ASSERT_EQ(Signing::sign(carried, Suite::identifier(app, Suite::Flavor::release), app == foreign ? *other : key_, options),
                      std::nullopt);
        }
        ASSERT_EQ(Signing::sign(hubBundle_, Suite::identifier(Suite::App::hub, Suite::Flavor::release), key_, options),
                  std::nullopt);
    }

    // A copy of the hub at `from` put at `to`; with `version`, its versions are set so and it is sealed again.
    void copyHub(const std::string& from, const std::string& to, std::optional<std::string> version = std::nullopt) {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy(from, to, fs::copy_options::recursive);
        if (!version) return;
        const std::string infoPath = to + "/Contents/Info.plist";
        auto info = PropertyList::read(test::contentOf(infoPath));
        ASSERT_TRUE(info && info->asDictionary());
        auto& fields = *info->asDictionary();
        fields["CFBundleShortVersionString"] = Plist(*version);
        fields["CFBundleVersion"] = Plist(*version);
        const auto xml = PropertyList::writeXml(*info);
        ASSERT_TRUE(xml);
        std::ofstream(infoPath, std::ios::trunc) << *xml;
        Signing::SignOptions options;
        options.developerID = true;
        ASSERT_EQ(Signing::sign(to, Suite::identifier(Suite::App::hub, Suite::Flavor::release), key_, options), std::nullopt);
    }

    void startHub() { startHub(hubBundle_); }
    void startHub(const std::string& bundle) {
        // Qt shows its widgets to assistive tools at once only when asked to.
        hub_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{bundle + "/Contents/MacOS/Marrowick"},
            sandbox_.childEnvironment({{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}), test::ChildProcess::Stream::discarded,
            test::ChildProcess::Stream::inherited);
        ASSERT_GT(hub_->pid(), 0);
    }

    std::string installed(Suite::App app) const { return appsFolder_ + "/" + std::string(Suite::name(app)) + ".app"; }
    std::string entryOf(Suite::App app) const {
        return variable("XDG_DATA_HOME") + "/applications/" + Suite::identifier(app, Suite::Flavor::release) + ".desktop";
    }
    std::string variable(const std::string& name) const { return sandbox_.variables().at(name); }
    std::string hubLog() const { return logOf("Marrowick"); }
    // The log of the program of that code name.
    std::string logOf(const std::string& codeName) const {
        return test::contentOf(variable("XDG_STATE_HOME") + "/Ulvastra/Logs/" + codeName + ".log");
    }

    // The names in the Trash's files/ folder, each with its info/<name>.trashinfo.
    std::set<std::string> trashed() const {
        std::set<std::string> names;
        const fs::path trash = fs::path(variable("XDG_DATA_HOME")) / "Trash";
        std::error_code error;
        for (const auto& item : fs::directory_iterator(trash / "files", error))
            if (fs::exists(trash / "info" / (item.path().filename().string() + ".trashinfo")))
                names.insert(item.path().filename().string());
        return names;
    }
    std::string trashInfo(const std::string& name) const {
        return test::contentOf(variable("XDG_DATA_HOME") + "/Trash/info/" + name + ".trashinfo");
    }

    // The processes started under this test's home.
    std::vector<pid_t> startedHere() const {
        std::vector<pid_t> pids;
        const std::string home = "HOME=" + variable("HOME");
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code unreadable;
            const std::string exe = fs::read_symlink(entry.path() / "exe", unreadable).string();
            if (!exe.starts_with(variable("HOME") + "/")) continue;
            const std::string environ = test::contentOf("/proc/" + name + "/environ");
            if (environ.find(std::string(1, '\0') + home + '\0') == std::string::npos && !environ.starts_with(home + '\0'))
                continue;
            pids.push_back(std::stoi(name));
        }
        return pids;
    }

    test::Sandbox sandbox_{"hub-release"};
    test::SuiteTurn turn_;
    PersonsCopies personsCopies_{Suite::App::hub, Suite::App::orrelan};
    const std::string applications_ = sandbox_.variables().at("HOME") + "/Applications";
    const std::string hubBundle_ = applications_ + "/Ulvastra.app";
    const std::string appsFolder_ = applications_ + "/Ulvastra Apps";
    Signing::Key key_;
    std::unique_ptr<test::ChildProcess> hub_;
};

TEST_F(HubReleaseDesktopTest, ASealedReleaseHubSetsUpItsCarriedAppsAndUninstallsThemToTheTrash) {
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub());
    startHub();
    ASSERT_TRUE(runUntil([&] { return !test::XTools::visibleWindowsTitled("Set Up Ulvastra").empty(); }, 40))
        << "a release hub in Applications that is not set up shows its setup";
    Accessible hub(hub_->pid());
    // Every carried app is ticked: Continue installs them all.
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Continue"); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("push button", "Continue"));
    ASSERT_TRUE(runUntil([&] {
        for (Suite::App app : carriedApps)
            if (!fs::exists(installed(app) + "/Contents/Info.plist") || !fs::exists(entryOf(app))) return false;
        return true;
    }, 60));

    const auto team = Signing::teamOf(key_.publicKey);
    for (Suite::App app : carriedApps) {
        const std::string id = Suite::identifier(app, Suite::Flavor::release);
        const auto reading = Signing::verify(installed(app), Signing::Expectation{id, team, key_.publicKey, true});
        EXPECT_EQ(reading.check, Signing::Check::valid) << Suite::name(app) << " is installed as it was sealed";
        const std::string entry = test::contentOf(entryOf(app));
        EXPECT_NE(entry.find(installed(app)), std::string::npos) << entry;
        const auto validated = test::ChildProcess::run({"desktop-file-validate", entryOf(app)}, std::nullopt,
                                                       test::ChildProcess::Stream::piped);
        EXPECT_EQ(validated.exitCode(), 0) << entryOf(app) << ": " << validated.output << validated.errors;
    }
    EXPECT_FALSE(fs::exists(installed(Suite::App::gorrish))) << "an app the hub does not carry is not made up";

    // A second launch brings the running hub's window, whose Advanced page uninstalls the suite.
    test::ChildProcess second({hubBundle_ + "/Contents/MacOS/Marrowick"}, sandbox_.childEnvironment(),
                              test::ChildProcess::Stream::discarded);
    ASSERT_TRUE(second.endsWithin(std::chrono::seconds(20)).has_value());
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Advanced", true); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("push button", "Advanced", true));
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Uninstall Ulvastra\u2026"); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("push button", "Uninstall Ulvastra\u2026"));
    ASSERT_TRUE(runUntil([&] { return hub.shows("check box", "Also remove their settings, content and logs:"); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("check box", "Also remove their settings, content and logs:"));
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Uninstall"); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("push button", "Uninstall"));

    // The hub goes last, into the Trash itself.
    const auto status = hub_->endsWithin(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "the hub quits once it has uninstalled the suite";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const auto inTrash = trashed();
    for (Suite::App app : carriedApps) {
        const std::string name = std::string(Suite::name(app)) + ".app";
        EXPECT_TRUE(inTrash.contains(name)) << name << " is in the Trash";
        EXPECT_NE(trashInfo(name).find("Path="), std::string::npos);
        EXPECT_FALSE(fs::exists(installed(app)));
        EXPECT_FALSE(fs::exists(entryOf(app))) << "its desktop entry is gone";
    }
    EXPECT_TRUE(inTrash.contains("Ulvastra.app")) << "the hub itself";
    EXPECT_FALSE(fs::exists(hubBundle_));
    EXPECT_FALSE(fs::exists(appsFolder_)) << "the emptied apps folder goes";
    // The logs asked to go as well: the hub's own among them, not written again on its way out.
    const std::string logs = variable("XDG_STATE_HOME") + "/Ulvastra/Logs";
    EXPECT_TRUE(inTrash.contains("Marrowick.log")) << [&] {
        std::string all;
        for (const auto& name : inTrash) all += name + " ";
        return all;
    }();
    EXPECT_FALSE(fs::exists(logs + "/Marrowick.log"));
}

TEST_F(HubReleaseDesktopTest, ACarriedAppSealedByAnotherMakerIsNotInstalledAndTheOthersAre) {
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub(Suite::App::fennic));
    startHub();
    ASSERT_TRUE(runUntil([&] { return !test::XTools::visibleWindowsTitled("Set Up Ulvastra").empty(); }, 40));
    Accessible hub(hub_->pid());
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Continue"); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("push button", "Continue"));
    ASSERT_TRUE(runUntil([&] { return hubLog().find("setup: could not install Dulmere: ") != std::string::npos; }, 60));
    ASSERT_TRUE(runUntil([&] {
        for (Suite::App app : carriedApps)
            if (app != Suite::App::fennic && (!fs::exists(installed(app) + "/Contents/Info.plist") || !fs::exists(entryOf(app))))
                return false;
        return true;
    }, 60));
    EXPECT_FALSE(fs::exists(installed(Suite::App::fennic)));
    EXPECT_FALSE(fs::exists(entryOf(Suite::App::fennic)));
    std::error_code error;
    for (const auto& item : fs::directory_iterator(appsFolder_, error))
        EXPECT_FALSE(item.path().filename().string().starts_with(".")) << "no half-made copy is left: " << item.path();
}

// The hub that chooses Quit at its launch ends, and so leaves the next start free to run: before, its
// quit was asked before the event loop ran and was lost, and every later start only asked the stray
// copy to reopen.
TEST_F(HubReleaseDesktopTest, AHubThatChoosesQuitAtItsLaunchEndsAndTheNextStartRuns) {
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub());
    const std::string home = variable("HOME");
    struct Case {
        const char* what;
        std::string started;
        std::optional<std::string> installedVersion;
        const char* alert;
    };
    const std::vector<Case> cases{
        {"translocated: the install offer's Quit", home + "/AppTranslocation/5F1C0E/d/Ulvastra.app", std::nullopt,
         "Install Ulvastra in Applications?"},
        {"a newer copy is installed: its alert's Quit", home + "/Downloads/Ulvastra.app", "999.0",
         "A newer Ulvastra is already installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(copyHub(hubBundle_, c.started));
        if (c.installedVersion) {
            const std::string laidOut = sandbox_.path() + "/laid-out.app";
            fs::rename(hubBundle_, laidOut);
            ASSERT_NO_FATAL_FAILURE(copyHub(laidOut, hubBundle_, c.installedVersion));
        }
        startHub(c.started);
        Accessible misplaced(hub_->pid());
        ASSERT_TRUE(runUntil([&] { return misplaced.shows("label", c.alert) && misplaced.shows("push button", "Quit"); }, 60))
            << misplaced.described();
        ASSERT_TRUE(misplaced.press("push button", "Quit"));
        ASSERT_TRUE(runUntil([&] { return hub_->endsWithin(std::chrono::milliseconds(0)).has_value(); }, 30))
            << "the hub that chose Quit ends";
        EXPECT_TRUE(test::XTools::visibleWindowsTitled("Set Up Ulvastra").empty());

        // The copy in Applications now starts as a first run does, instead of asking a stray hub to reopen.
        startHub();
        ASSERT_TRUE(runUntil([&] { return !test::XTools::visibleWindowsTitled("Set Up Ulvastra").empty(); }, 40))
            << "the next start runs";
        hub_->kill();
        ASSERT_TRUE(runUntil([&] { return test::XTools::visibleWindowsTitled("Set Up Ulvastra").empty(); }, 20));
    }
}

// A release hub carrying its five tools starts without holding its main thread: reading its own seal
// (which at first hashed the whole bundle, every carried tool with it, on the main thread) no longer
// stalls the launch long enough for the hang watch to tell of it.
TEST_F(HubReleaseDesktopTest, AReleaseHubCarryingItsToolsStartsWithoutAStallOfItsMainThread) {
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub());
    startHub();
    Accessible hub(hub_->pid());
    ASSERT_TRUE(runUntil([&] { return hubLog().find("launched: ") != std::string::npos; }, 60));
    // An answer over the accessibility bus comes from the main thread, after the watch's pings before it.
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Continue"); }, 60)) << hub.described();
    EXPECT_EQ(hubLog().find("the main thread did not answer"), std::string::npos);
}

// A tool switched on in a set-up release hub, its switch pressed as a screen reader's user presses
// it, plays its tour when the hub asks: the tool checks the hub, whose bundle carries every tool,
// within the link's patience, plays the tour and then answers. Before, the tool read the hub's whole
// bundle at every command, and once more on its main thread as it filled its menu, and the hub gave
// up waiting each time; and the hub checked each installed tool's seal on its main thread as it
// started. Neither program's main thread is held long enough for the hang watch to tell of it.
class ReleaseToolTour : public HubReleaseDesktopTest, public ::testing::WithParamInterface<Suite::App> {};

TEST_P(ReleaseToolTour, AToolSwitchedOnOverTheAccessibilityBusPlaysItsTourWithoutAStall) {
    const Suite::App tool = GetParam();
    const std::string name(Suite::name(tool));
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub());
    // Set up as the setup window leaves it: the carried tools copied into the apps folder as sealed.
    fs::create_directories(appsFolder_);
    for (Suite::App app : carriedApps)
        fs::copy(hubBundle_ + "/Contents/Library/Suite/" + std::string(Suite::name(app)) + ".app", installed(app),
                 fs::copy_options::recursive);
    Preferences hubSettings(Suite::identifier(Suite::App::hub, Suite::Flavor::release),
                            Places::Environment::fromTable(sandbox_.variables()));
    ASSERT_EQ(hubSettings.setValue("suiteSetUp", Plist(true)), std::nullopt);

    startHub();
    ASSERT_TRUE(runUntil([&] { return hubLog().find("launched: ") != std::string::npos; }, 60));
    // A set-up hub starts into its status item; a second start shows its window.
    test::ChildProcess second({hubBundle_ + "/Contents/MacOS/Marrowick"}, sandbox_.childEnvironment(),
                              test::ChildProcess::Stream::discarded);
    ASSERT_TRUE(second.endsWithin(std::chrono::seconds(20)).has_value());
    Accessible hub(hub_->pid());
    ASSERT_TRUE(runUntil([&] { return hub.shows("check box", QString::fromStdString(name)); }, 60)) << hub.described();
    ASSERT_TRUE(hub.press("check box", QString::fromStdString(name)));

    const auto toolLog = [&] { return logOf(std::string(Suite::rawValue(tool))); };
    ASSERT_TRUE(runUntil([&] { return hubLog().find("tour: " + name + "'s tour asked for") != std::string::npos; }, 60))
        << toolLog();
    EXPECT_TRUE(runUntil([&] { return toolLog().find("tour: showing step") != std::string::npos; }, 30))
        << name << "'s tour began";
    const std::string hubSays = hubLog(), toolSays = toolLog();
    EXPECT_EQ(hubSays.find("tour to " + name + ": "), std::string::npos) << "the hub had its answer";
    EXPECT_EQ(hubSays.find(name + "'s tour did not begin"), std::string::npos);
    // Neither start holds its main thread a moment the hang watch tells of: the hub checks the seals
    // of the installed tools in the background.
    for (const std::string* said : {&hubSays, &toolSays}) {
        EXPECT_EQ(said->find("the main thread did not answer"), std::string::npos) << *said;
        EXPECT_EQ(said->find("the main thread has not answered"), std::string::npos) << *said;
    }
    if (HasFailure()) std::cout << "--- " << name << "'s log\n" << toolSays;
}

INSTANTIATE_TEST_SUITE_P(TheToolsWithTours, ReleaseToolTour,
                         ::testing::Values(Suite::App::fennic, Suite::App::orrelan, Suite::App::zentrel),
                         [](const ::testing::TestParamInfo<Suite::App>& info) { return std::string(Suite::name(info.param)); });

// Hostile files a release hub meets as it starts, each made by the test: an unsealed bundle planted in
// Applications under Dulmere's identifier, a bundle sealed as Quistel's with 900 nested folders of long
// names and 2,000 files added after its seal, a thousand crash reports of the hub with the newest
// nested 200,000 deep, and the hub's list of reports looked at linked to /dev/zero. The hub reads or
// refuses each, as its log says, and its hang watch tells of no hold of its main thread meanwhile.
TEST_F(HubReleaseDesktopTest, HostileFilesAreReadOrRefusedWithoutTheHangWatchTellingOfAHold) {
    ASSERT_NO_FATAL_FAILURE(layOutReleaseHub());
    const std::string planted = applications_ + "/Dulmere.app";
    ASSERT_TRUE(test::TemporaryBundle::copy(hubBundle_ + "/Contents/Library/Suite/Dulmere.app", planted,
                                            Suite::identifier(Suite::App::fennic, Suite::Flavor::release)));
    fs::remove_all(planted + "/" + Signing::sealPath);
    const std::string deep = applications_ + "/Quistel.app";
    ASSERT_TRUE(test::TemporaryBundle::copy(hubBundle_ + "/Contents/Library/Suite/Quistel.app", deep,
                                            Suite::identifier(Suite::App::orrelan, Suite::Flavor::release)));
    Signing::SignOptions options;
    options.developerID = true;
    ASSERT_EQ(Signing::sign(deep, Suite::identifier(Suite::App::orrelan, Suite::Flavor::release), key_, options), std::nullopt);
    {
        const std::string resources = deep + "/Contents/Resources";
        for (int i = 0; i < 2000; ++i) std::ofstream(resources + "/file" + std::to_string(i)) << i;
        int folder = ::open(resources.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        const std::string name(200, 'd');
        for (int i = 0; i < 900 && folder >= 0; ++i) {
            ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0) << i;
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = inner;
        }
        ASSERT_GE(folder, 0);
        ::close(folder);
    }

    const std::string logs = variable("XDG_STATE_HOME") + "/Ulvastra/Logs";
    const std::string reports = logs + "/DiagnosticReports";
    const std::string kept = logs + "/Marrowick/Reports/Marrowick";
    fs::create_directories(reports);
    fs::create_directories(kept);
    fs::create_symlink("/dev/zero", kept + "/looked-at");
    const std::string hubID = Suite::identifier(Suite::App::hub, Suite::Flavor::release);
    const auto report = [&](const std::string& body) {
        return "{\"app_name\":\"Marrowick\",\"bug_type\":\"309\",\"bundleID\":\"" + hubID + "\"}\n" + body;
    };
    const std::string crash = report("{\"procPath\":\"" + hubBundle_ + "/Contents/MacOS/Marrowick\",\"pid\":42,"
                                     "\"exception\":{\"type\":\"EXC_CRASH\",\"signal\":\"SIGABRT\"}}");
    const auto now = std::time(nullptr);
    const auto place = [&](const std::string& name, const std::string& text, int age) {
        const std::string path = reports + "/" + name;
        std::ofstream(path) << text;
        struct timespec times[2] = {{now - age, 0}, {now - age, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    char name[64];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "Marrowick-2026-01-01-%06d.ips", i);
        place(name, crash, 4000 - i);
    }
    const std::string deepReport = "Marrowick-2026-01-02-000000.ips";
    place(deepReport, report(std::string(200000, '[') + std::string(200000, ']')), 60);

    startHub();
    const auto refused = [&](const std::string& bundle) {
        std::istringstream lines(hubLog());
        for (std::string line; std::getline(lines, line);)
            if (line.find("not taken as the suite's: ") != std::string::npos && line.find(bundle) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(runUntil([&] { return refused("Dulmere.app") && refused("Quistel.app"); }, 60)) << hubLog();
    ASSERT_TRUE(runUntil([&] {
        return hubLog().find("a crash report could not be read, and is left as it is: " + deepReport) != std::string::npos;
    }, 60)) << hubLog();
    ASSERT_TRUE(runUntil([&] {
        std::size_t copies = 0;
        std::error_code error;
        for (const auto& item : fs::directory_iterator(kept, error))
            if (item.path().extension() == ".ips") ++copies;
        return copies == 20;
    }, 60)) << "the newest reports the hub keeps are taken in";
    // An answer over the accessibility bus comes from the main thread, after the watch's pings before it.
    Accessible hub(hub_->pid());
    ASSERT_TRUE(runUntil([&] { return hub.shows("push button", "Continue"); }, 60)) << hub.described();
    const std::string log = hubLog();
    EXPECT_EQ(log.find("the main thread did not answer"), std::string::npos) << log;
    EXPECT_EQ(log.find("the main thread has not answered"), std::string::npos) << log;
}

}  // namespace
}  // namespace ulv::marrowick
