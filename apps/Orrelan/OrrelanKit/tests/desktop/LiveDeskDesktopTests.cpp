// What the desk keeps between openings stays true on a private desktop: the holder of a suite app's
// bus name as the name changes hands, a process's app once it runs another program, and the
// displays' bounds right after a monitor is added or removed, without the main loop turning between.
// The apps made active while the main loop is late are each heard, in the order they were.
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/tests/desktop/BoardsApp.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

using ulv::test::runUntil;

TEST(LiveDesk, FollowsTheHolderOfASuiteAppsBusNameAsItComesAndGoes) {
    ASSERT_TRUE(Notices::start());
    test::Sandbox sandbox("quistel-desk");
    const std::string program = boardsAppIn(sandbox);
    LiveDesk desk;
    EXPECT_TRUE(desk.pids(Suite::gorrish()).empty()) << "no one holds it yet";
    for (int round = 0; round < 2; ++round) {
        auto boardsApp = std::make_unique<test::ChildProcess>(std::vector<std::string>{program, Suite::gorrish()});
        ASSERT_TRUE(boardsApp->waitFor("ready", 20, test::runPending));
        const std::int32_t pid = boardsApp->pid();
        EXPECT_TRUE(runUntil([&] { return desk.pids(Suite::gorrish()) == std::vector<std::int32_t>{pid}; }))
            << "a new holder, round " << round;
        boardsApp.reset();
        EXPECT_TRUE(runUntil([&] { return desk.pids(Suite::gorrish()).empty(); })) << "it has gone, round " << round;
    }
}

TEST(LiveDesk, AProcessIsReadAgainOnceItRunsAnotherProgram) {
    LiveDesk desk;
    test::ChildProcess process({"/bin/sh", "-c", "read line; exec sleep 30"});
    ASSERT_GT(process.pid(), 0);
    auto before = desk.app(process.pid());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->name, "sh");
    EXPECT_EQ(desk.app(process.pid())->name, "sh") << "the same program, asked again";
    process.send("go");
    EXPECT_TRUE(runUntil([&] {
        auto now = desk.app(process.pid());
        return now && now->name == "sleep";
    })) << "the same pid and start time, another program";
}

TEST(LiveDesk, DisplayBoundsFollowAMonitorAddedOrRemovedAtOnce) {
    LiveDesk desk;
    const auto whole = desk.displayBounds();
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
    ASSERT_TRUE(test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    auto split = desk.displayBounds();
    std::sort(split.begin(), split.end(), [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
    EXPECT_EQ(split, (std::vector<Rect>{Rect(0, 0, 960, 1080), Rect(960, 0, 960, 1080)})) << "without a turn of the main loop";
    ASSERT_TRUE(test::XTools::deleteMonitor("left"));
    ASSERT_TRUE(test::XTools::deleteMonitor("right"));
    EXPECT_EQ(desk.displayBounds(), whole);
}

// Three apps made active one after the other while the main loop does not turn, as when the app is
// busy: once it turns, the handler hears each of them become active and stop being, in the order
// the window manager made them, and never one app twice in a row.
TEST(LiveDesk, EveryAppMadeActiveWhileTheMainLoopIsLateIsHeardInTheOrderItWas) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    ASSERT_TRUE(test::XTools::activate(one.number()));
    LiveDesk desk;
    std::vector<std::pair<std::int32_t, bool>> heard;
    Subscription hearing = desk.hearApps([&](std::int32_t pid, bool active) { heard.emplace_back(pid, active); });
    // Each waits for the window manager's word, with no turn of this process's main loop between.
    for (const test::Xterm* xterm : {&three, &two, &one}) ASSERT_TRUE(test::XTools::activate(xterm->number()));
    const std::vector<std::pair<std::int32_t, bool>> inOrder{{one.pid(), false},   {three.pid(), true},
                                                             {three.pid(), false}, {two.pid(), true},
                                                             {two.pid(), false},   {one.pid(), true}};
    EXPECT_TRUE(runUntil([&] { return heard.size() >= inOrder.size(); }));
    EXPECT_EQ(heard, inOrder);
}

}  // namespace
}  // namespace ulv::orrelan
