// The catalogue on the real file system of a temporary home: what is installed while it runs is
// listed a second or so later, also in a folder that did not exist when it started; an entry that
// cannot be read is left out with one line; rescans asked during a scan make exactly one more.
#include "ZentrelKit/Catalogue/AppIndex.h"

#include "CommonKit/Life/Log.h"
#include "TestSupport/EntriesFolders.h"
#include "TestSupport/LogFile.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace ulv::zentrel {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

const bool application = test::applicationForEveryTest();

std::string entry(const std::string& name) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n";
}

bool lists(const AppIndex& index, const std::string& name) {
    return std::any_of(index.apps().begin(), index.apps().end(), [&](const AppEntry& e) { return e.name == name; });
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.enter();
        ::setenv("XDG_DATA_DIRS", (sandbox.path() + "/system").c_str(), 1);
        applications = sandbox.variables().at("XDG_DATA_HOME") + "/applications";
        test::EntriesFolders::file(applications + "/org.example.Pad.desktop", entry("Pad"));
    }
    test::Sandbox sandbox{"ulv-apps"};
    std::string applications;
    test::LogFile log{Log::setFile};
};

TEST_F(Catalogue, WhatIsInstalledWhileItRunsIsListedASecondOrSoLaterAlsoInAFolderThatCameLater) {
    AppIndex index;
    int changes = 0;
    index.onChange = [&] { ++changes; };
    index.startWatching();
    index.rescan();
    ASSERT_TRUE(runUntil([&] { return lists(index, "Pad"); }));
    ASSERT_TRUE(index.isWatching());

    test::EntriesFolders::file(applications + "/org.example.Notes.desktop", entry("Notes"));
    EXPECT_TRUE(runUntil([&] { return lists(index, "Notes"); }, 10));

    // The user's own applications folder did not exist when watching began.
    const std::string own = sandbox.variables().at("HOME") + "/Applications";
    ASSERT_FALSE(fs::exists(own));
    fs::create_directories(own + "/Sketch.app/Contents");
    EXPECT_TRUE(runUntil([&] { return lists(index, "Sketch"); }, 10));
    fs::remove_all(own + "/Sketch.app");
    EXPECT_TRUE(runUntil([&] { return !lists(index, "Sketch"); }, 10)) << "a removed app stays listed";
    EXPECT_EQ(count(log.text(), "apps found: "), 1u) << log.text();
    EXPECT_GE(changes, 4);
}

TEST_F(Catalogue, AnEntryThatCannotBeReadIsLeftOutWithOneLine) {
    test::EntriesFolders::file(applications + "/org.example.Garbage.desktop", std::string("\x01\xff[[[\n=\n\0zz", 12));
    test::EntriesFolders::file(applications + "/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=http://x\n");
    test::EntriesFolders::file(applications + "/org.example.Hidden.desktop", entry("Hidden") + "Hidden=true\n");
    AppIndex index;
    index.rescan();
    ASSERT_TRUE(runUntil([&] { return lists(index, "Pad"); }));
    index.rescan();
    ASSERT_TRUE(runUntil([&] { return !index.isScanning(); }));
    EXPECT_EQ(index.apps().size(), 1u) << index.apps().back().name;
    EXPECT_EQ(count(log.text(), "left out a desktop entry that cannot be read: "), 2u) << log.text();
    EXPECT_EQ(count(log.text(), "org.example.Garbage.desktop"), 1u);
    EXPECT_EQ(count(log.text(), "org.example.Link.desktop"), 1u);
    EXPECT_EQ(count(log.text(), "it is not an application's entry"), 1u);
}

TEST_F(Catalogue, RescansAskedDuringAScanMakeExactlyOneMore) {
    std::atomic<int> scans{0};
    auto folders = AppScan::Folders::live([](const std::string&) { return AppScan::DesktopEntry{"Pad", true}; });
    const auto list = folders.list;
    const std::string watched = applications;
    folders.list = [&scans, list, watched](const std::string& folder) {
        if (folder == watched) {
            ++scans;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return list(folder);
    };
    AppIndex index(folders);
    index.rescan();
    ASSERT_TRUE(runUntil([&] { return scans == 1; }));
    for (int i = 0; i < 3; ++i) index.rescan();
    ASSERT_TRUE(runUntil([&] { return scans == 2 && !index.isScanning(); }));
    test::runFor(0.8);
    EXPECT_EQ(scans, 2);
    EXPECT_EQ(count(log.text(), "apps found: 1"), 1u) << log.text();
}

}  // namespace
}  // namespace ulv::zentrel
