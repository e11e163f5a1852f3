// Windows left behind, over a desk of the tests' own and a real record in a temporary folder: how a
// record finds its window again, when a closing window went with its app, and when waiting ends.
#include "ShadingKit/Orphans/Orphans.h"

#include "FakeDesk.h"

#include "ShadingKit/Record/ShadedRecord.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "Platform/Files/Files.h"
#include "TestSupport/TemporaryFolder.h"

#include "RecordInFolder.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::FakeDesk;

const std::vector<Rect> displays{Rect(0, 0, 1920, 1080)};
const Size size{640, 400};
const Point spot = OffScreen::spot(size, Point{100, 100}, displays, OffScreen::fennicShowing);
const Point strip{100, 80};
constexpr double now0 = 1'750'000'000;
constexpr double day = 86'400;

class OrphansTests : public ::testing::Test {
protected:
    OrphansTests()
        : record(std::make_shared<ShadedRecord>(std::make_shared<test::RecordInFolder>(folder.path()),
                                                [this](const LogMessage& m) { said.push_back(m.text()); })),
          desk(std::make_shared<FakeDesk>()),
          orphans(Orphans::Seams{
              .onDisk = record,
              .desk = desk,
              .displays = [] { return displays; },
              .read = [](Orphans::Work work) { work(); },
              .backOnMain = [](Orphans::Work work) { work(); },
              .listed = [this] { return listed; },
              .allows = [](std::int32_t) { return true; },
              .ownPID = 1,
              .now = [this] { return now; },
          }) {}

    // A window rolled up from (100, 100) with its strip at (100, 80), parked at the display's spot.
    static ParkedRecord parked(std::int32_t pid, std::optional<std::uint32_t> number, double launchedAt,
                               std::optional<std::string> bundle = std::string("com.example.notes")) {
        return ParkedRecord::ofShaded(pid, number, launchedAt, spot, size, strip, std::move(bundle), false);
    }

    // Looks once; whether `then` ran.
    bool look(std::vector<std::shared_ptr<ShadeWindow>> known = {}) {
        bool changed = false;
        orphans.look(std::move(known), [&] { changed = true; });
        return changed;
    }

    test::TemporaryFolder folder;
    std::vector<std::string> said;
    std::shared_ptr<ShadedRecord> record;
    std::shared_ptr<FakeDesk> desk;
    std::vector<ListedWindow> listed;
    double now = now0;
    Orphans orphans;
};

TEST_F(OrphansTests, ThePreviousRunsRecordJoinsTheWaitingOnceItCanBeRead) {
    ASSERT_EQ(Files::replaceDurably(folder.path() + "/parked.json",
                                    ParkedFile::encode({parked(10, 7, now0), parked(11, 8, now0)}).bytes),
              std::nullopt);
    record->toldUnread = true;
    orphans.readIfNeeded();
    orphans.readIfNeeded();
    EXPECT_TRUE(record->isRead);
    EXPECT_FALSE(record->toldUnread);
    EXPECT_EQ(orphans.waiting, (std::vector<ParkedRecord>{parked(10, 7, now0), parked(11, 8, now0)}));
    EXPECT_EQ(said, (std::vector<std::string>{"found 2 window(s) left hidden by a previous run",
                                              "the previous run's record of shaded windows could be read now"}));
}

TEST_F(OrphansTests, AKnownNumberDecidesAloneWhileTheSameRunOfItsAppGoesOn) {
    record->isRead = true;
    desk->running[10].launchTime = now0 - 50;
    desk->open(10, 8, Rect(spot, size));  // the right size at the right spot, but another window
    orphans.waiting = {parked(10, 7, now0 - 50)};
    desk->serverHas.insert(7);
    EXPECT_FALSE(look()) << "the window still exists somewhere: it waits";
    EXPECT_EQ(orphans.waiting.size(), 1u);

    desk->serverHas.erase(7);
    EXPECT_TRUE(look());
    EXPECT_TRUE(orphans.waiting.empty()) << "given up once no window has its number";
    EXPECT_EQ(said.back(),
              "previous run's hidden windows: 0 brought back, 1 given up (app quit, or did not reopen it), 0 still waiting");
}

TEST_F(OrphansTests, ALaterRunsWindowAtTheParkedSpotGoesBackWhereItsStripWas) {
    record->isRead = true;
    desk->running[20] = {now0 - 10, "com.example.notes", {}};
    auto reopened = desk->open(20, 99, Rect(spot, size));
    orphans.waiting = {parked(10, 7, now0 - 500)};
    EXPECT_TRUE(look());
    EXPECT_EQ(reopened->broughtTo, std::vector<Point>{strip});
    EXPECT_TRUE(orphans.waiting.empty());
    EXPECT_EQ(said.back(),
              "previous run's hidden windows: 1 brought back, 0 given up (app quit, or did not reopen it), 0 still waiting");
}

TEST_F(OrphansTests, AFoundWindowAlreadyInViewCountsAsBroughtBackWithoutAMove) {
    record->isRead = true;
    desk->running[10].launchTime = now0;
    auto window = desk->open(10, 7, Rect(Point{300, 300}, size));
    orphans.waiting = {parked(10, 7, now0)};
    EXPECT_TRUE(look());
    EXPECT_TRUE(window->broughtTo.empty());
    EXPECT_TRUE(orphans.waiting.empty());
}

TEST_F(OrphansTests, AWindowInTheDockIsBroughtOutEvenWhereItsFrameWouldShow) {
    record->isRead = true;
    desk->running[10].launchTime = now0;
    auto window = desk->open(10, 7, Rect(Point{100, 100}, size));
    window->minimized = true;
    ParkedRecord inDock = ParkedRecord::ofShaded(10, 7, now0, Point{100, 100}, size, strip, std::nullopt, true);
    orphans.waiting = {inDock};
    EXPECT_TRUE(look());
    EXPECT_EQ(window->broughtTo, std::vector<Point>{strip});
    EXPECT_FALSE(window->minimized);
}

TEST_F(OrphansTests, OfTwoRecordsForOneWindowTheFirstTakesItAndTheSecondWaits) {
    record->isRead = true;
    desk->running[20] = {now0 - 10, "com.example.notes", {}};
    auto reopened = desk->open(20, 99, Rect(spot, size));
    orphans.waiting = {parked(10, 7, now0 - 500), parked(11, 8, now0 - 500)};
    EXPECT_TRUE(look());
    EXPECT_EQ(reopened->broughtTo.size(), 1u);
    ASSERT_EQ(orphans.waiting.size(), 1u);
    EXPECT_EQ(orphans.waiting[0].pid, 11);
    EXPECT_TRUE(orphans.waiting[0].lostSince) << "lost since this look";
}

TEST_F(OrphansTests, WaitingForAnAppThatRunsAgainEndsTwoMinutesAfterItStarted) {
    struct Case { double runningFor; bool givenUp; };
    for (const Case c : {Case{121, true}, Case{119, false}}) {
        OrphansTests::said.clear();
        record->isRead = true;
        desk->running.clear();
        desk->running[20] = {now0 - c.runningFor, "com.example.notes", {}};
        ParkedRecord lost = parked(10, 7, now0 - 1000);
        lost.lostSince = now0 - 130;
        orphans.waiting = {lost};
        look();
        EXPECT_EQ(orphans.waiting.empty(), c.givenUp) << c.runningFor;
    }
}

TEST_F(OrphansTests, WaitingEndsFourteenDaysAfterTheLossWhateverRuns) {
    record->isRead = true;
    desk->running[20] = {now0 - 1, "com.example.notes", {}};
    ParkedRecord lost = parked(10, 7, now0 - 20 * day);
    lost.lostSince = now0 - 14 * day - 1;
    orphans.waiting = {lost};
    EXPECT_TRUE(look());
    EXPECT_TRUE(orphans.waiting.empty());
}

TEST_F(OrphansTests, ALookThatOnlyMarksWhenAWindowWasLostSavesButSaysNothing) {
    record->isRead = true;
    orphans.waiting = {parked(10, 7, now0 - 1000)};
    EXPECT_TRUE(look()) << "the record is saved with its new time";
    ASSERT_EQ(orphans.waiting.size(), 1u);
    EXPECT_EQ(orphans.waiting[0].lostSince, now0);
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(look()) << "nothing changed the second time";
}

TEST_F(OrphansTests, AWindowWithoutItsAppsBundleIsNotWaitedFor) {
    record->isRead = true;
    orphans.waiting = {parked(10, 7, now0 - 1000, std::nullopt)};
    EXPECT_TRUE(look());
    EXPECT_TRUE(orphans.waiting.empty());
    orphans.windowClosed(parked(10, 7, now0, std::nullopt), "Notes", now0, false);
    EXPECT_TRUE(orphans.closedLately.empty());
}

TEST_F(OrphansTests, AWindowThatClosedAsItsAppQuitJoinsTheWaiting) {
    record->isRead = true;
    desk->running[10].launchTime = now0;
    struct Case { double closedBefore; bool waits; };
    for (const Case c : {Case{4.9, true}, Case{5.1, false}}) {
        orphans.waiting.clear();
        orphans.closedLately.clear();
        now = now0;
        orphans.windowClosed(parked(10, 7, now0), "Notes", now0, false);
        EXPECT_TRUE(orphans.waiting.empty()) << "the app still runs";
        now = now0 + c.closedBefore;
        EXPECT_EQ(orphans.appQuit(10), c.waits) << c.closedBefore;
        EXPECT_EQ(orphans.waiting.size(), c.waits ? 1u : 0u);
        EXPECT_TRUE(orphans.closedLately.empty());
    }
    EXPECT_EQ(orphans.waiting[0].lostSince, now0 + 4.9);
    EXPECT_EQ(said.back(), "Notes quit with a window shaded: it is brought back if the app reopens it in its corner");
}

TEST_F(OrphansTests, AWindowWhoseAppNoLongerRunsWaitsAtOnceAndOneBeingRolledDownNever) {
    record->isRead = true;
    orphans.windowClosed(parked(10, 7, now0), "Notes", now0, false);
    ASSERT_EQ(orphans.waiting.size(), 1u);
    EXPECT_EQ(orphans.waiting[0].lostSince, now0);

    desk->running[11].launchTime = now0;
    orphans.windowClosed(parked(11, 8, now0), "Notes", now0, true);
    EXPECT_TRUE(orphans.closedLately.empty()) << "the user asked for it back, and it closed";
}

TEST_F(OrphansTests, AFirstLookSearchesTheWindowListForWindowsAtTheirParkedPlace) {
    record->isRead = true;
    // A program that is not the record's app's bundle, showing a window at the parked place.
    desk->running[30].launchTime = now0;
    auto stranger = desk->open(30, 55, Rect(spot, size));
    listed = {ListedWindow(55, 30, 0, Rect(spot, size), 1, true)};
    orphans.waiting = {parked(10, 7, now0 - 500)};
    EXPECT_TRUE(look());
    EXPECT_EQ(stranger->broughtTo, std::vector<Point>{strip});
}

}  // namespace
}  // namespace ulv
