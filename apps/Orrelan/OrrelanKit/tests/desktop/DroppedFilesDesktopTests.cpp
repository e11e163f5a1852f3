// Files dropped on a window through the live desk: they reach the app's program through its desktop
// entry, written in the test's own applications folder, each file one argument however it is named;
// an app whose entry takes no files, or that has no entry, is refused and nothing starts. A window
// with an entry is listed by the entry's name.
#include "OrrelanKit/Desk/LiveDesk.h"

#include "TestSupport/EntriesFolders.h"
#include "TestSupport/LaunchRecord.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

namespace fs = std::filesystem;
using test::EntriesFolders;

std::string recordFolder;

void writeEntries(const std::string& home, const std::string&) {
    const std::string probe = ULV_APPS_LAUNCH_PROBE;
    EntriesFolders::file(home + "/org.example.Dropped.desktop",
                         "[Desktop Entry]\nType=Application\nName=Dropped\nExec=" + probe + " %F\nStartupWMClass=ULVDropTerm\n");
    EntriesFolders::file(home + "/org.example.Linked.desktop",
                         "[Desktop Entry]\nType=Application\nName=Linked\nExec=" + probe + " %U\nStartupWMClass=ULVLinkTerm\n");
    EntriesFolders::file(home + "/org.example.Fileless.desktop",
                         "[Desktop Entry]\nType=Application\nName=Fileless\nExec=" + probe + "\nStartupWMClass=ULVFilelessTerm\n");
    recordFolder = fs::path(home).parent_path().string();
}

const auto* const folders = ::testing::AddGlobalTestEnvironment(new EntriesFolders(writeEntries));

struct Dropping : ::testing::Test {
    void SetUp() override {
        record = recordFolder + "/dropped-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove(record);
        ::setenv("ULV_LAUNCH_RECORD", record.c_str(), 1);
    }
    // The arguments the program was started with, once it has written them down.
    std::optional<std::vector<std::string>> arguments() {
        if (!test::runUntil([&] { return fs::exists(record); })) return std::nullopt;
        return test::launchedArguments(record);
    }

    LiveDesk desk;
    std::string record;
};

TEST_F(Dropping, AFileWithBlanksReachesTheProgramOfTheAppsEntryAsOneArgument) {
    test::Xterm xterm("drop term", "40x5+50+50", "xterm", {"-class", "ULVDropTerm"});
    ASSERT_TRUE(xterm.opened());
    const std::string file = recordFolder + "/a note; with blanks $(true).txt";
    // Until the window list shows the window, its app is known by its executable alone.
    EXPECT_TRUE(test::runUntil([&] { return desk.open({file}, xterm.pid()); }));
    const auto got = arguments();
    ASSERT_TRUE(got) << "the program did not start";
    EXPECT_EQ(*got, (std::vector<std::string>{file}));
}

TEST_F(Dropping, AnEntryThatTakesOnlyURLsGetsTheFilesToo) {
    test::Xterm xterm("link term", "40x5+50+50", "xterm", {"-class", "ULVLinkTerm"});
    ASSERT_TRUE(xterm.opened());
    EXPECT_TRUE(test::runUntil([&] { return desk.open({"/tmp/two words.txt"}, xterm.pid()); }));
    const auto got = arguments();
    ASSERT_TRUE(got) << "the program did not start";
    // The desk hands it the file's URI; GIO passes a local one on as the path or as it stands.
    ASSERT_EQ(got->size(), 1u);
    EXPECT_TRUE(got->front() == "file:///tmp/two%20words.txt" || got->front() == "/tmp/two words.txt") << got->front();
}

TEST_F(Dropping, AnAppWhoseEntryTakesNoFilesOrThatHasNoEntryIsRefused) {
    test::Xterm fileless("fileless term", "40x5+50+50", "xterm", {"-class", "ULVFilelessTerm"});
    test::Xterm plain("plain term", "40x5+300+50");
    ASSERT_TRUE(fileless.opened());
    ASSERT_TRUE(plain.opened());
    // Refused once the window list shows both windows, so not for want of a window.
    ASSERT_TRUE(test::runUntil([&] {
        int seen = 0;
        for (const auto& w : desk.list(false)) seen += w.pid == fileless.pid() || w.pid == plain.pid();
        return seen == 2;
    }));
    EXPECT_FALSE(desk.open({"/tmp/a.txt"}, fileless.pid()));
    EXPECT_FALSE(desk.open({"/tmp/a.txt"}, plain.pid()));
    test::runFor(0.3);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(Dropping, AWindowIsListedByTheNameOfItsAppsEntryAndOneWithoutAnEntryByItsOwn) {
    test::Xterm entered("entered term", "40x5+50+50", "xterm", {"-class", "ULVDropTerm"});
    test::Xterm plain("plain term", "40x5+300+50");
    ASSERT_TRUE(entered.opened());
    ASSERT_TRUE(plain.opened());
    std::optional<DeskWindow> enteredWindow, plainWindow;
    ASSERT_TRUE(test::runUntil([&] {
        for (const auto& w : desk.list(false)) {
            if (w.pid == entered.pid()) enteredWindow = w;
            if (w.pid == plain.pid()) plainWindow = w;
        }
        return enteredWindow && plainWindow;
    }));
    EXPECT_EQ(enteredWindow->app, "Dropped");
    EXPECT_FALSE(plainWindow->app.empty());
    EXPECT_NE(plainWindow->app, "Dropped");
    const auto again = desk.windows({enteredWindow->number});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].app, "Dropped");
}

}  // namespace
}  // namespace ulv::orrelan
