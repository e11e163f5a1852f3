// The watches of the shading and boards apps over a clock and a bus that move only when told: what
// they keep, what they log, and when each wait is answered.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Watches/BoardWatches.h"
#include "OrrelanKit/Watches/ShadingWatch.h"
#include "OrrelanKit/tests/FakeDesk.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

using Answers = std::vector<std::pair<std::string, bool>>;

struct Shading : ::testing::Test {
    test::FakeDesk desk;
    bool back = false;
    ShadingWatch watch{false, desk, [this](std::uint32_t, std::uint32_t) { return back; }};
    Answers answers;
    std::function<void(bool)> answer(std::string who) {
        return [this, who](bool ok) { answers.emplace_back(who, ok); };
    }
    void hear(const std::vector<ShadingNotice::Shaded>& shaded, bool asks = true) {
        desk.deliver(ShadingNotice::name(), ShadingNotice::text(shaded, asks));
    }
    void SetUp() override { watch.start(); }
};

TEST_F(Shading, StartsOnceAsksOnceAndLogsEachChangedList) {
    watch.start();
    EXPECT_EQ(desk.posted.size(), 1u);
    EXPECT_EQ(desk.posted[0].first, ShadingNotice::ask());
    const std::string app = Suite::name(Suite::fennic());
    hear({});
    hear({{5, 6}});
    hear({{5, 6}, {5, 9}}, false);
    EXPECT_EQ(desk.lines, (std::vector<std::string>{app + " says 0 windows are shaded", app + " says 1 window is shaded"}))
        << "a repeated window keeps its first strip, so the third list is the second";
    EXPECT_EQ(watch.said(), (std::map<std::uint32_t, std::uint32_t>{{5, 6}}));
    EXPECT_FALSE(watch.takesRequests());
    desk.deliver(ShadingNotice::name(), std::string("v2;asks;7:8"));
    desk.deliver(ShadingNotice::name(), std::nullopt);
    EXPECT_EQ(watch.said(), (std::map<std::uint32_t, std::uint32_t>{{5, 6}})) << "other versions change nothing";
    EXPECT_FALSE(watch.takesRequests());
}

TEST_F(Shading, ShadeWaitsAreAnsweredByTheListInOrderOrOnceByTheirTime) {
    hear({{1, 2}});
    watch.waitForShaded(1, 3, answer("listed already"));
    watch.waitForShaded(5, 3, answer("first"));
    watch.waitForShaded(5, 3, answer("second"));
    watch.waitForShaded(7, 3, answer("never"));
    hear({{1, 2}, {5, 6}});
    desk.advance(3);
    hear({{7, 8}});
    desk.advance(10);
    EXPECT_EQ(answers, (Answers{{"listed already", true}, {"first", true}, {"second", true}, {"never", false}}));
}

TEST_F(Shading, AnUnshadeWaitLooksAgainAfterTheListStopsNamingTheWindow) {
    struct Row {
        const char* what;
        double backAt;  // when the window is back, after the notice; negative: never
        std::optional<bool> answerBy0_1;
        bool answer;
        double answeredBy;
    };
    const std::vector<Row> rows{
        {"back at the notice", 0, true, true, 0},
        {"back before the second look", 0.3, std::nullopt, true, 0.5},
        {"back before the third look", 1.2, std::nullopt, true, 1.5},
        {"back only at the time-out", 3, std::nullopt, true, 5},
        {"never back", -1, std::nullopt, false, 5},
    };
    for (const auto& row : rows) {
        test::FakeDesk d;
        bool isBack = false;
        ShadingWatch w(false, d, [&](std::uint32_t, std::uint32_t) { return isBack; });
        w.start();
        d.deliver(ShadingNotice::name(), ShadingNotice::text({{5, 6}}, true));
        std::vector<std::pair<double, bool>> got;
        w.waitForUnshaded(5, 6, 5, [&](bool ok) { got.emplace_back(d.now, ok); });
        isBack = row.backAt == 0;
        d.deliver(ShadingNotice::name(), ShadingNotice::text({}, true));
        for (double t = 0; t < 6; t += 0.05) {
            if (row.backAt > 0 && d.now + 1e-9 >= row.backAt) isBack = true;
            d.advance(0.05);
        }
        ASSERT_EQ(got.size(), 1u) << row.what;
        EXPECT_EQ(got[0].second, row.answer) << row.what;
        EXPECT_LE(got[0].first, row.answeredBy + 0.051) << row.what;
    }
}

TEST_F(Shading, AnUnshadeWaitForAWindowShadedAgainAtItsTimeIsFalse) {
    hear({{5, 6}});
    watch.waitForUnshaded(5, 6, 5, answer("shaded again"));
    back = true;
    desk.advance(5);
    watch.waitForUnshaded(9, 10, 5, answer("not listed: the check at once"));
    EXPECT_EQ(answers, (Answers{{"shaded again", false}, {"not listed: the check at once", true}}));
}

TEST_F(Shading, NothingRunsOnAReleasedWatch) {
    auto w = std::make_unique<ShadingWatch>(false, desk, [](std::uint32_t, std::uint32_t) { return false; });
    w->waitForShaded(3, 3, answer("released"));
    w.reset();
    desk.advance(5);
    EXPECT_TRUE(answers.empty());
}

struct Boards : ::testing::Test {
    test::FakeDesk desk;
    BoardHidingWatch hiding{false, desk};
    BoardsWatch boards{false, desk};
    Answers answers;
    std::function<void(bool)> answer(std::string who) {
        return [this, who](bool ok) { answers.emplace_back(who, ok); };
    }
    void hide(const std::vector<BoardHidingNotice::Hidden>& hidden) {
        desk.deliver(BoardHidingNotice::name(), BoardHidingNotice::text(hidden));
    }
    static BoardsNotice::Board board(std::string id, std::uint32_t number, BoardsNotice::Sight sight) {
        return BoardsNotice::Board(std::move(id), number, "Work", "336699", sight, {101}, 0, 0);
    }
    void announce(const std::vector<BoardsNotice::Board>& list) { desk.deliver(BoardsNotice::name(), BoardsNotice::text(list)); }
    void SetUp() override {
        hiding.start();
        boards.start();
        hiding.start();
        boards.start();
    }
};

TEST_F(Boards, EachWatchAsksOnceAtStart) {
    EXPECT_EQ(desk.posted.size(), 2u);
    EXPECT_EQ(desk.posted[0].first, BoardHidingNotice::ask());
    EXPECT_EQ(desk.posted[1].first, BoardsNotice::ask());
}

TEST_F(Boards, HiddenWindowsAreLoggedWhenTheyChangeAndWaitedForUntilShown) {
    const std::string app = Suite::name(Suite::gorrish());
    hiding.waitUntilShown(7, 5, answer("before any list"));
    hide({});
    hide({{7, 3, "Plans", false}});
    hide({{7, 3, "Plans", false}, {7, 4, "Other", true}});
    hide({{7, 3, "Plans", true}});
    EXPECT_EQ(desk.lines, (std::vector<std::string>{app + " says 0 windows are out of sight with boards",
                                                    app + " says 1 window is out of sight with boards",
                                                    app + " says 1 window is out of sight with boards"}));
    hiding.waitUntilShown(7, 5, answer("first"));
    hiding.waitUntilShown(7, 5, answer("second"));
    hiding.waitUntilShown(8, 5, answer("not hidden"));
    hide({{9, 3, "Plans", true}});
    hiding.waitUntilShown(9, 5, answer("still hidden"));
    desk.advance(5);
    hide({});
    EXPECT_EQ(answers, (Answers{{"before any list", true}, {"not hidden", true}, {"first", true}, {"second", true},
                                {"still hidden", false}}));
}

TEST_F(Boards, BoardsAreShownWhileTheBoardsAppRunsAndWaitedForUntilSeenOtherwise) {
    using S = BoardsNotice::Sight;
    int heard = 0;
    boards.setOnHeard([&] { heard += 10; });
    boards.setOnHeard([&] { ++heard; });
    boards.waitForChange("b1", S::shown, 3, answer("before any list"));
    announce({board("b1", 4, S::shown), board("b2", 0, S::shown)});
    EXPECT_TRUE(boards.boards().empty()) << "the boards app does not run";
    desk.apps.push_back(Desk::App{77, Suite::gorrish(), "Tamsory"});
    ASSERT_EQ(boards.boards().size(), 1u) << "a board without a window is left out";
    boards.waitForChange("b1", S::shown, 3, answer("rolled"));
    boards.waitForChange("b9", S::shown, 3, answer("missing, then there"));
    announce({board("b1", 4, S::rolledUp), board("b2", 0, S::shown)});
    boards.waitForChange("b1", S::shown, 3, answer("already otherwise"));
    announce({board("b1", 4, S::rolledUp), board("b9", 5, S::hidden)});
    desk.advance(3);
    EXPECT_EQ(answers, (Answers{{"before any list", true}, {"rolled", true}, {"already otherwise", true},
                                {"missing, then there", true}}));
    EXPECT_EQ(heard, 3) << "the second handler only, after every list";
    EXPECT_EQ(desk.lines.size(), 1u) << "the number of boards never changed";
    EXPECT_EQ(hiding.boardAppPID(4), std::optional<std::int32_t>(77));
}

TEST_F(Boards, AWaitThatNoListAnswersEndsFalseOnce) {
    boards.waitForChange("b1", BoardsNotice::Sight::shown, 3, answer("no answer"));
    desk.advance(3);
    announce({board("b1", 4, BoardsNotice::Sight::hidden)});
    EXPECT_EQ(answers, (Answers{{"no answer", false}}));
}

TEST(BoardWatches, OfACheckTheBoardsProcessIsTheOwnerOfTheBoardWindow) {
    test::FakeDesk desk;
    desk.all.push_back(DeskWindow{4, 321, "boards", "", 0, 1, Rect(0, 0, 480, 30), true});
    BoardHidingWatch hiding(true, desk);
    BoardsWatch boards(true, desk);
    hiding.start();
    boards.start();
    EXPECT_EQ(desk.posted[0].first, BoardHidingNotice::checkAsk());
    desk.deliver(BoardsNotice::checkName(),
                 BoardsNotice::text({BoardsNotice::Board("b1", 4, "W", "000000", BoardsNotice::Sight::shown, {}, 0, 0)}));
    EXPECT_EQ(boards.boards().size(), 1u);
    EXPECT_EQ(hiding.boardAppPID(4), std::optional<std::int32_t>(321));
    EXPECT_EQ(hiding.boardAppPID(5), std::nullopt);
}

}  // namespace
}  // namespace ulv::orrelan
