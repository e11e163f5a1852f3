// Launching through desktop entries of the test's own folders, on a private desktop and its bus as an
// application would: the probe program writes down the arguments and startup identifier it got.
// A file name that a shell would split or run reaches the program as one argument; a desktop action
// runs its own command; what cannot be launched says why.
#include "Platform/Apps/Launch.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/MainLoop/SerialQueue.h"

#include "TestSupport/EntriesFolders.h"
#include "TestSupport/Files.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::EntriesFolders;

std::string recordFolder;

void writeEntries(const std::string& home, const std::string& system) {
    const std::string probe = ULV_APPS_LAUNCH_PROBE;
    EntriesFolders::file(home + "/org.example.Probe.desktop", "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + probe +
                         " --open \"two words\" %f\nStartupNotify=true\nActions=new-window;\n\n"
                         "[Desktop Action new-window]\nName=New Window\nExec=" + probe + " --new-window %u\n");
    EntriesFolders::file(home + "/org.example.Plain.desktop", "[Desktop Entry]\nType=Application\nName=Plain\nExec=" + probe + "\n");
    // Field codes a shell would take as its own are plain arguments here.
    EntriesFolders::file(system + "/org.example.Quoted.desktop", "[Desktop Entry]\nType=Application\nName=Quoted\nExec=" + probe +
                         " \"a;b\" \"\\\\$HOME\" \"it's\" %F\n");
    EntriesFolders::file(system + "/org.example.Terminal.desktop",
                         "[Desktop Entry]\nType=Application\nName=Terminal\nExec=xterm\nStartupWMClass=ULVProbeTerm\n");
    recordFolder = fs::path(home).parent_path().string();
}

const auto* const folders = ::testing::AddGlobalTestEnvironment(new EntriesFolders(writeEntries));

// What the probe wrote: its lines after the three facts, and the facts.
struct Started {
    std::string startup;
    bool ownSession = false;
    bool signalsBlocked = false;
    std::vector<std::string> arguments;
};

class Launching : public ::testing::Test {
protected:
    void SetUp() override {
        record_ = recordFolder + "/launched-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove(record_);
        ::setenv("ULV_LAUNCH_RECORD", record_.c_str(), 1);
    }

    std::optional<Started> started() {
        if (!test::runUntil([&] { return fs::exists(record_); })) return std::nullopt;
        std::istringstream in(test::contentOf(record_));
        Started s;
        std::string line;
        std::getline(in, line);
        s.startup = line.substr(std::string("startup=").size());
        std::getline(in, line);
        s.ownSession = line == "own-session=1";
        std::getline(in, line);
        s.signalsBlocked = line != "blocked=0";
        std::getline(in, line);
        while (std::getline(in, line)) s.arguments.push_back(line);
        return s;
    }

    std::string record_;
};

TEST_F(Launching, AFileWithSpacesQuotesAndSemicolonsReachesTheProgramAsOneArgument) {
    const std::string file = recordFolder + "/my \"notes\"; rm -rf ~ 'now' $(true).txt";
    const auto launched = AppLaunch::launch("org.example.Probe.desktop", {.files = {file}, .startupID = "ulv-test_TIME42"});
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(launched)) << std::get<std::string>(launched);
    EXPECT_TRUE(std::get<AppLaunch::Launched>(launched).pid);
    const auto s = started();
    ASSERT_TRUE(s) << "the program did not start";
    EXPECT_EQ(s->arguments, (std::vector<std::string>{"--open", "two words", file}));
    EXPECT_EQ(s->startup, "ulv-test_TIME42");
    EXPECT_TRUE(s->ownSession) << "the program runs in the launcher's session";
}

TEST_F(Launching, QuotedCharactersOfExecArePlainArgumentsAndEveryFileIsOne) {
    const auto launched = AppLaunch::launch("org.example.Quoted.desktop", {.files = {"/tmp/a b", "/tmp/c;d"}});
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(launched)) << std::get<std::string>(launched);
    const auto s = started();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->arguments, (std::vector<std::string>{"a;b", "$HOME", "it's", "/tmp/a b", "/tmp/c;d"}));
    EXPECT_EQ(s->startup, "");
}

TEST_F(Launching, AProgramLaunchedFromAWorkerThreadHearsTheQuitSignals) {
    SerialQueue worker("launch test");  // a worker thread blocks the quit signals
    std::variant<AppLaunch::Launched, std::string> launched = std::string("not run");
    ASSERT_TRUE(worker.sync([&] { launched = AppLaunch::launch("org.example.Plain.desktop", {}); }));
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(launched)) << std::get<std::string>(launched);
    const auto s = started();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->signalsBlocked);
}

TEST_F(Launching, ADesktopActionRunsItsOwnCommand) {
    const auto launched =
        AppLaunch::launch("org.example.Probe.desktop", {.uris = {"https://example.org/a b"}, .action = "new-window", .startupID = "ulv-action"});
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(launched)) << std::get<std::string>(launched);
    const auto s = started();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->arguments, (std::vector<std::string>{"--new-window", "https://example.org/a b"}));
    EXPECT_EQ(s->startup, "ulv-action");
    EXPECT_TRUE(s->ownSession);
}

TEST_F(Launching, WhatCannotBeLaunchedSaysWhyAndStartsNothing) {
    const struct {
        const char* entry;
        AppLaunch::Request request;
        const char* says;
    } cases[] = {
        {"org.example.Missing.desktop", {}, "no installed application has the desktop entry org.example.Missing.desktop"},
        {"org.example.Probe.desktop", {.action = "print"}, "Probe has no action print"},
        {"org.example.Plain.desktop", {.files = {"/tmp/x"}}, "Plain takes no files"},
    };
    for (const auto& c : cases) {
        const auto launched = AppLaunch::launch(c.entry, c.request);
        ASSERT_TRUE(std::holds_alternative<std::string>(launched)) << c.entry;
        EXPECT_EQ(std::get<std::string>(launched), c.says);
    }
    test::runFor(0.3);
    EXPECT_FALSE(fs::exists(record_));
}

TEST(ProgramOf, AWindowIsItsEntrysByWMClassAndAProcessAloneItsExecutables) {
    test::Xterm xterm("probe term", "40x5+50+50", "xterm", {"-class", "ULVProbeTerm"});
    ASSERT_TRUE(xterm.opened());
    EXPECT_EQ(AppIdentities::of(xterm.number(), xterm.pid()), AppIdentity::desktopEntry("org.example.Terminal.desktop"));
    const auto alone = AppIdentities::of(std::nullopt, xterm.pid());
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->kind, AppIdentity::Kind::executable);
    EXPECT_EQ(fs::path(alone->value).filename(), "xterm");
    const auto running = AppIdentities::runningAs(AppIdentity::desktopEntry("org.example.Terminal.desktop"));
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].pid, xterm.pid());
    EXPECT_TRUE(running[0].launchDate);
}

}  // namespace
}  // namespace ulv
