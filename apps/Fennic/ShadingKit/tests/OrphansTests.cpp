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

#include <deque>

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
              .read = [this](Orphans::Work work) { queued ? queue.push_back(std::move(work)) : work(); },
              .backOnMain = [this](Orphans::Work work) { queued ? mains.push_back(std::move(work)) : work(); },
              .listed = [this] { return listed; },
              .allows = [](std::int32_t) { return true; },
              .ownPID = 1,
              .now = [this] { return now; },
              .uptime = [this] { return clock; },
          }) {}

    // Runs what was handed to the read queue, or to the main thread, so far and since.
    static void run(std::deque<Orphans::Work>& jobs) {
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }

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
    double clock = 0;     // the look's own, monotonic
    bool queued = false;  // the read queue and the main thread run their work when the test says
    std::deque<Orphans::Work> queue, mains;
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

// The record of a window parked off screen, too: where the window manager keeps part of every window on
// screen, the window was minimized instead from where it was, and the run ended before it recorded that.
TEST_F(OrphansTests, AWindowInTheDockIsBroughtOutEvenWhereItsFrameWouldShowWhateverTheRecordSays) {
    for (const bool recordedInDock : {true, false}) {
        said.clear();
        record->isRead = true;
        desk->running.clear();
        desk->running[10].launchTime = now0;
        auto window = desk->open(10, 7, Rect(Point{100, 100}, size));
        window->minimized = true;
        orphans.waiting = {
            ParkedRecord::ofShaded(10, 7, now0, Point{100, 100}, size, strip, std::nullopt, recordedInDock)};
        EXPECT_TRUE(look()) << recordedInDock;
        EXPECT_EQ(window->broughtTo, std::vector<Point>{strip}) << recordedInDock;
        EXPECT_FALSE(window->minimized) << recordedInDock;
        EXPECT_EQ(said.back(), "previous run's hidden windows: 1 brought back, 0 given up (app quit, or did not "
                               "reopen it), 0 still waiting")
            << recordedInDock;
    }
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

TEST_F(OrphansTests, ThePreviousRunsRecordIsReadOnTheReadQueueAndComesBeforeWindowsLostMeanwhile) {
    ASSERT_EQ(Files::replaceDurably(folder.path() + "/parked.json", ParkedFile::encode({parked(10, 7, now0)}).bytes),
              std::nullopt);
    queued = true;
    orphans.readIfNeeded();
    EXPECT_TRUE(orphans.isReadingRecord());
    EXPECT_TRUE(orphans.waiting.empty());
    EXPECT_TRUE(said.empty()) << "nothing was read here";
    EXPECT_EQ(queue.size(), 1u);

    orphans.windowClosed(parked(11, 8, now0), "Notes", now0, false);  // its app no longer runs
    ASSERT_EQ(orphans.waiting.size(), 1u);
    EXPECT_FALSE(look());
    EXPECT_FALSE(orphans.looking) << "a look waits for the record";

    run(queue);
    run(mains);
    EXPECT_TRUE(record->isRead);
    ASSERT_EQ(orphans.waiting.size(), 2u);
    EXPECT_EQ(orphans.waiting[0].pid, 10) << "the previous run's first";
    EXPECT_EQ(orphans.waiting[1].pid, 11);
    EXPECT_TRUE(orphans.looking) << "the look asked meanwhile follows at once";
    EXPECT_EQ(queue.size(), 1u);
}

TEST_F(OrphansTests, ARecordTheQueueHasReadIsTakenInWhenAskedBeforeItsHandOverRuns) {
    ASSERT_EQ(Files::replaceDurably(folder.path() + "/parked.json", ParkedFile::encode({parked(10, 7, now0)}).bytes),
              std::nullopt);
    queued = true;
    orphans.readIfNeeded();
    run(queue);  // as when the main thread waits for the queue at quit
    orphans.readIfNeeded();
    EXPECT_TRUE(record->isRead);
    EXPECT_EQ(orphans.waiting, std::vector<ParkedRecord>{parked(10, 7, now0)});
    run(mains);
    EXPECT_EQ(orphans.waiting.size(), 1u) << "the late hand-over takes nothing in twice";
    EXPECT_TRUE(queue.empty());
}

TEST_F(OrphansTests, ARecordThatCanNeitherBeReadNorSetAsideIsTriedAgainAtTheNextOccasionNotAtOnce) {
    RecordDisk disk = RecordDisk::live();
    disk.exists = [](const std::string&) { return true; };
    disk.read = [](const std::string&) { return Files::PlainRead{Files::PlainRead::Kind::failed, {}, "EIO"}; };
    disk.moveWithoutReplacing = [](const std::string&, const std::string&) -> std::optional<std::string> {
        return Files::reason(EBUSY);
    };
    auto stuck = std::make_shared<ShadedRecord>(std::make_shared<test::RecordInFolder>(folder.path()),
                                                [this](const LogMessage& m) { said.push_back(m.text()); }, disk);
    Orphans::Seams seams{.onDisk = stuck, .desk = desk, .displays = [] { return displays; },
                         .read = [this](Orphans::Work w) { queue.push_back(std::move(w)); },
                         .backOnMain = [this](Orphans::Work w) { mains.push_back(std::move(w)); },
                         .listed = [] { return std::vector<ListedWindow>{}; },
                         .allows = [](std::int32_t) { return true; }, .ownPID = 1, .now = [] { return now0; }};
    Orphans unread(std::move(seams));
    for (int occasion = 1; occasion <= 2; ++occasion) {
        int saves = 0;
        unread.readIfNeeded();
        unread.afterRead([&] {
            ++saves;
            unread.readIfNeeded();  // as a save does first
        });
        run(queue);
        run(mains);
        EXPECT_EQ(saves, 1) << occasion;
        EXPECT_FALSE(unread.isReadingRecord()) << occasion;
        EXPECT_TRUE(queue.empty()) << "no reading again before the next occasion";
    }
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not be opened, nor kept aside; it is "
                        "tried again"});
}

TEST_F(OrphansTests, ThousandsOfRecordsLostInTheFutureAreBoundedCountedFromNowAndLookedForWithOneLookAtWhatRuns) {
    std::vector<ParkedRecord> many;
    for (int i = 0; i < 3000; ++i) {
        ParkedRecord r = parked(100'000 + i, std::nullopt, now0 - 1000, "com.example.madeup" + std::to_string(i));
        r.lostSince = now0 + 365 * day;
        many.push_back(r);
    }
    ASSERT_EQ(Files::replaceDurably(folder.path() + "/parked.json", ParkedFile::encode(many).bytes), std::nullopt);
    orphans.readIfNeeded();
    ASSERT_EQ(orphans.waiting.size(), ParkedFile::mostRecords);

    EXPECT_TRUE(look()) << "saved with their losses counted from now";
    EXPECT_EQ(desk->looks, 1) << "one look at what runs, not one a record";
    ASSERT_EQ(orphans.waiting.size(), ParkedFile::mostRecords);
    for (const ParkedRecord& r : orphans.waiting) ASSERT_EQ(r.lostSince, now0);

    now = now0 + 14 * day + 1;
    EXPECT_TRUE(look());
    EXPECT_TRUE(orphans.waiting.empty()) << "waiting ends as for any loss";
}

TEST_F(OrphansTests, ALookGivesTheQueueBackWhenItsTimeIsUpAndTheNextBeginsWhereItStopped) {
    record->isRead = true;
    for (std::int32_t pid = 11; pid <= 17; ++pid) {
        desk->running[pid].launchTime = now0;
        desk->serverHas.insert(static_cast<std::uint32_t>(pid + 100));  // its window exists, elsewhere
        orphans.waiting.push_back(parked(pid, static_cast<std::uint32_t>(pid + 100), now0));
    }
    desk->whileListingWindows = [this] { clock += 0.1; };
    const std::vector<std::vector<std::int32_t>> looks{{11, 12, 13}, {14, 15, 16}, {17, 11, 12}};
    for (const auto& expected : looks) {
        desk->windowsAsked.clear();
        EXPECT_FALSE(look()) << "nothing changed";
        EXPECT_EQ(desk->windowsAsked, expected);
    }
    EXPECT_EQ(orphans.waiting.size(), 7u);
}

TEST_F(OrphansTests, AForgedRecordNeverTakesAWindowItsAppOrThisProgramShows) {
    record->isRead = true;
    desk->running[20] = {now0, "com.example.notes", {}};
    desk->running[1].launchTime = now0;  // this program
    auto minimized = desk->open(20, 7, Rect(Point{300, 300}, size));
    minimized->minimized = true;
    auto own = desk->open(1, 9, Rect(spot, size));
    ParkedRecord noLaunch = ParkedRecord::ofShaded(20, 7, now0, Point{300, 300}, size, strip, "com.example.notes", true);
    noLaunch.appLaunchTime.reset();
    struct Case { const char* name; ParkedRecord record; };
    const Case cases[] = {
        {"without its app's launch time", noLaunch},
        {"of another size", ParkedRecord::ofShaded(20, 7, now0, Point{300, 300}, Size{320, 200}, strip,
                                                   "com.example.notes", true)},
        {"of this program's own window", ParkedRecord::ofShaded(1, 9, now0, spot, size, strip, "com.example.fennic", false)},
    };
    for (const Case& c : cases) {
        orphans.waiting = {c.record};
        look();
        EXPECT_TRUE(minimized->broughtTo.empty()) << c.name;
        EXPECT_TRUE(minimized->minimized) << c.name;
        EXPECT_TRUE(own->broughtTo.empty()) << c.name;
    }
}

}  // namespace
}  // namespace ulv
