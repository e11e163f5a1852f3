// The boards app's list of hidden windows over a real session bus, from a stand-in boards app (a
// program run from a bundle with the boards app's identifier) and from a program that is not it.
#include "ShadingKit/Boards/HeldByBoards.h"

#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "TestSupportKit/EventLoop.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace ulv {
namespace {

// Starts `program` posting the boards app's list naming `windows`; it stays on the bus until stopped.
void post(QProcess& poster, const std::string& program, const std::vector<std::uint32_t>& windows) {
    std::vector<BoardHidingNotice::Hidden> hidden;
    for (std::uint32_t w : windows) hidden.push_back({w, 3, "Plans", false});
    poster.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    poster.start(QString::fromStdString(program),
                 {"post", QString::fromStdString(BoardHidingNotice::name()),
                  QString::fromStdString(BoardHidingNotice::text(hidden))});
    ASSERT_TRUE(poster.waitForStarted());
    ASSERT_TRUE(poster.waitForReadyRead(20000));
    EXPECT_EQ(poster.readLine().trimmed().toStdString(), "posted 1");
}

TEST(HeldByBoardsOnTheBus, OnlyTheBoardsAppsOwnProcessSaysWhichWindowsItHolds) {
    test::ensureApplication();
    ASSERT_TRUE(Notices::start());
    test::TemporaryFolder folder;
    const std::string standIn = test::TemporaryBundle::make(
        folder.path(), "Tamsory", "Gorrish", ULV_SHADING_HOST,
        test::TemporaryBundle::suiteAppInfo(Suite::gorrish(), "Tamsory", "Gorrish"));
    std::vector<std::string> said;
    HeldByBoards::Seams seams = HeldByBoards::Seams::live();
    seams.say = [&](const LogMessage& m) { said.push_back(m.text()); };
    HeldByBoards held(seams);
    held.start();

    QProcess stranger;
    post(stranger, ULV_SHADING_HOST, {10, 11});
    ASSERT_TRUE(test::runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said[0], "a list of windows out of sight with boards came from a program that is not Tamsory (it runs from "
                       "no bundle of the programs that may post it): it is ignored");
    EXPECT_TRUE(held.said().empty());

    QProcess boards;
    post(boards, standIn, {10, 11});
    ASSERT_TRUE(test::runUntil([&] { return said.size() == 2; }));
    EXPECT_EQ(said[1], "Tamsory says 2 windows are out of sight with boards");
    EXPECT_TRUE(held.holds(10));
    EXPECT_TRUE(held.holds(11));
    EXPECT_FALSE(held.holds(12));

    boards.closeWriteChannel();
    ASSERT_TRUE(boards.waitForFinished());
    // The system lets go of the ended process in its own time.
    EXPECT_TRUE(test::runUntil([&] { return !held.holds(10); })) << "a list left by a boards app that quit holds nothing";
    stranger.closeWriteChannel();
    stranger.waitForFinished();
}

}  // namespace
}  // namespace ulv
