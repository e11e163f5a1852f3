// Every program of the suite as a screen reader and a window list meet it, on a private desktop with a
// fresh home: each built program, opened a second time so that its window shows, is announced over the
// accessibility bus by its display name, and its window's WM_CLASS has that name as its class (the
// code name stays the instance's, the executable's), which is the StartupWMClass of the desktop entry
// the hub writes for its bundle. An alert's title bar names the program too: the offer of a release hub
// started from Downloads to move to Applications reads "Ulvastra". On failure the program's log is
// shown.
#include "MarrowickKit/Install/DesktopRegistration.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Files/Files.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/Accessible.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <variant>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

struct Program {
    const char* codeName;
    const char* displayName;
    // Inside the built hub, as the hub carries it; empty for the hub itself.
    const char* carried;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.displayName; }

std::string builtBundle(const Program& p) {
    const std::string hub = ULV_ULVASTRA_BUNDLE;
    return *p.carried ? hub + "/Contents/Library/Suite/" + p.carried : hub;
}

// WM_CLASS's two texts, from xprop's line (`WM_CLASS(STRING) = "Orrelan", "Quistel"`); none when
// the window has none.
std::optional<std::pair<std::string, std::string>> wmClassOf(std::uint32_t window) {
    const std::string line = test::XTools::property(window, "WM_CLASS");
    std::vector<std::string> quoted;
    for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        quoted.push_back(line.substr(at + 1, end - at - 1));
        at = end;
    }
    if (quoted.size() != 2) return std::nullopt;
    return std::pair(quoted[0], quoted[1]);
}

class ProgramNames : public testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
        const auto info = BundleInfo::read(builtBundle(GetParam()));
        ASSERT_TRUE(info && info->identifier()) << builtBundle(GetParam());
        // An identifier of its own, so that no copy of the program elsewhere on the machine is taken
        // for this one (or this one for it).
        id_ = *info->identifier() + ".x" + sandbox_.unique();
        bundle_ = sandbox_.path() + "/Applications/" + GetParam().displayName + ".app";
        fs::create_directories(sandbox_.path() + "/Applications");
        ASSERT_TRUE(test::TemporaryBundle::link(builtBundle(GetParam()), bundle_, id_));
        // The hub switches none of the apps on: it is the only program of this test.
        fs::create_directories(sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra");
        const auto defaults = PropertyList::writeBinary(Plist(Plist::Dictionary{{"appsOn", Plist(Plist::Array{})}}));
        ASSERT_TRUE(Files::replaceWhole(sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra/" + id_ + ".plist",
                                        std::string(defaults.begin(), defaults.end())));
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "--- the program's log\n" << log();
        program_.reset();
    }

    std::string log() const {
        return test::contentOf(sandbox_.variables().at("XDG_STATE_HOME") + "/Ulvastra/Logs/" + GetParam().codeName + ".log");
    }
    test::ChildProcess run() const {
        // Qt shows itself to assistive tools at once only when asked to.
        return test::ChildProcess({bundle_ + "/Contents/MacOS/" + GetParam().codeName},
                                  sandbox_.childEnvironment({{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}),
                                  test::ChildProcess::Stream::discarded, test::ChildProcess::Stream::inherited);
    }
    // The window opening the program again shows: the hub's own, or a tool's settings.
    std::string windowTitle() const {
        const std::string name = GetParam().displayName;
        return *GetParam().carried ? Suite::settingsTitle(name) : name;
    }

    test::Sandbox sandbox_{"program-names"};
    std::string id_;
    std::string bundle_;
    std::unique_ptr<test::ChildProcess> program_;
};

TEST_P(ProgramNames, goesByItsDisplayNameOverTheAccessibilityBusAndInItsWindowsClassAsItsDesktopEntrySays) {
    const Program& p = GetParam();
    ASSERT_EQ(DesktopRegistration::registerBundle(bundle_), std::nullopt);
    const auto read = DesktopEntries::at(*DesktopRegistration::entryFile(id_));
    const auto* entry = std::get_if<DesktopEntry>(&read);
    ASSERT_TRUE(entry) << std::get<std::string>(read);
    EXPECT_EQ(entry->startupWMClass, std::optional<std::string>(p.displayName));

    program_ = std::make_unique<test::ChildProcess>(run());
    ASSERT_GT(program_->pid(), 0);
    ASSERT_TRUE(runUntil([&] { return log().find("launched: ") != std::string::npos; }, 40));
    // Opened again, as a person opens it: the running copy shows its window.
    auto second = run();
    ASSERT_TRUE(second.endsWithin(std::chrono::seconds(20)).has_value());
    std::vector<std::uint32_t> windows;
    ASSERT_TRUE(runUntil([&] { return !(windows = test::XTools::visibleWindowsTitled(windowTitle())).empty(); }, 40));
    const std::uint32_t window = windows.front();

    std::optional<std::pair<std::string, std::string>> wmClass;
    ASSERT_TRUE(runUntil([&] { return (wmClass = wmClassOf(window)).has_value(); }));
    EXPECT_EQ(wmClass->first, p.codeName);
    EXPECT_EQ(wmClass->second, p.displayName);
    EXPECT_EQ(std::optional(wmClass->second), entry->startupWMClass);

    test::Accessible accessible(program_->pid());
    std::vector<std::string> names;
    EXPECT_TRUE(runUntil([&] { return !(names = accessible.applicationNames()).empty(); }, 40));
    EXPECT_EQ(names, std::vector<std::string>{p.displayName});
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramNames,
                         testing::Values(Program{"Marrowick", "Ulvastra", ""}, Program{"Fennic", "Dulmere", "Dulmere.app"},
                                         Program{"Orrelan", "Quistel", "Quistel.app"},
                                         Program{"Zentrel", "Brellide", "Brellide.app"},
                                         Program{"Pivvery", "Ostravel", "Ostravel.app"},
                                         Program{"Halvane", "Pellinor", "Pellinor.app"}),
                         [](const auto& info) { return std::string(info.param.codeName); });


TEST(ProgramNamesOfAlerts, theMoveOfferOfAReleaseHubInDownloadsNamesTheSuiteInItsTitleBar) {
    test::Sandbox sandbox("move-offer");
    sandbox.enter();
    // A release hub takes any other copy of a release hub for its own: the tests that start one take turns.
    test::SuiteTurn turn;
    ASSERT_TRUE(turn.held());
    test::ensureApplication();
    const std::string downloads = sandbox.variables().at("HOME") + "/Downloads";
    fs::create_directories(downloads);
    ASSERT_TRUE(test::TemporaryBundle::link(ULV_ULVASTRA_BUNDLE, downloads + "/Ulvastra.app",
                                            Suite::identifier(Suite::App::hub, Suite::Flavor::release)));
    test::ChildProcess hub({downloads + "/Ulvastra.app/Contents/MacOS/Marrowick"},
                           sandbox.childEnvironment({{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}),
                           test::ChildProcess::Stream::discarded, test::ChildProcess::Stream::inherited);
    ASSERT_GT(hub.pid(), 0);

    std::vector<std::uint32_t> offers;
    ASSERT_TRUE(runUntil([&] { return !(offers = test::XTools::visibleWindowsTitled("Ulvastra", hub.pid())).empty(); }, 40))
        << test::contentOf(sandbox.variables().at("XDG_STATE_HOME") + "/Ulvastra/Logs/Marrowick.log");
    // The window manager's title bar reads the EWMH name; older readers read WM_NAME, found above.
    EXPECT_NE(test::XTools::property(offers.front(), "_NET_WM_NAME").find("= \"Ulvastra\""), std::string::npos);
    test::Accessible accessible(hub.pid());
    EXPECT_TRUE(runUntil([&] { return accessible.shows("label", "Install Ulvastra in Applications?"); }, 40))
        << accessible.described();
    EXPECT_TRUE(test::XTools::visibleWindowsTitled("Marrowick", hub.pid()).empty());
    hub.kill();
}

}  // namespace
}  // namespace ulv::marrowick
