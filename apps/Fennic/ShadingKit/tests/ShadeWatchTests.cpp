// Watching rolled-up windows over a desk and windows of the tests' own, the read queue run at once:
// what each reading leads to, for windows parked off screen and windows in the Dock, and after the
// displays change.
#include "ShadingKit/Watch/ShadeWatch.h"

#include "FakeDesk.h"
#include "WatchedEntry.h"

#include "ShadingKit/Record/ShadedRecord.h"

#include "ShadingCore/Life/ShadeLife.h"
#include "TestSupport/TemporaryFolder.h"

#include "RecordInFolder.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::FakeDesk;
using test::FakeWindow;
using test::TestEntry;

using Entry = std::shared_ptr<TestEntry>;

class ShadeWatchTests : public ::testing::Test {
protected:
    ShadeWatchTests()
        : record(std::make_shared<ShadedRecord>(std::make_shared<test::RecordInFolder>(folder.path()), [this](const LogMessage& m) {
              said.push_back(m.text());
          })),
          desk(std::make_shared<FakeDesk>()),
          orphans(Orphans::Seams{.onDisk = record,
                                 .desk = desk,
                                 .displays = [this] { return displays; },
                                 .read = [](Orphans::Work w) { w(); },
                                 .backOnMain = [](Orphans::Work w) { w(); },
                                 .listed = [] { return std::vector<ListedWindow>{}; },
                                 .allows = [](std::int32_t) { return true; },
                                 .ownPID = 1,
                                 .now = [this] { return now.unixSeconds(); }}),
          boards(HeldByBoards::Seams{.center = &center,
                                     .say = [](const LogMessage&) {},
                                     .posters = NoticePosters::Seams::atOnce(
                                         [](const std::string&) { return std::optional(SuitePeer::tokenFor(77, 1, 0)); },
                                         [](const SuitePeer::Token&) { return NoticePosters::Problem(); }),
                                     .boardsRuns = [] { return true; },
                                     .name = "test.hidden",
                                     .ask = "test.hidden-ask"}),
          watch(ShadeWatching::Seams{.desk = desk,
                                     .displays = [this] { return displays; },
                                     .read = [](ShadeWatching::Work w) { w(); },
                                     .backOnMain = [](ShadeWatching::Work w) { w(); },
                                     .after = [this](double seconds, ShadeWatching::Work w) {
                                         later.emplace_back(seconds, std::move(w));
                                     },
                                     .say = [this](const LogMessage& m) { said.push_back(m.text()); },
                                     .now = [this] { return now; },
                                     .observe = [this](std::int32_t pid, auto callback) { return observe(pid, callback); }},
                engine.host(),
                orphans, boards) {
        record->isRead = true;
        desk->running[pid].launchTime = 1000;
        engine.watch = &watch;
    }

    std::shared_ptr<ShadeWatching::AppObserver> observe(std::int32_t pid,
                                                        std::function<void(const AXUIElement&, std::string_view)> callback) {
        if (observersFail) return nullptr;
        ++observersMade;
        callbacks[pid] = std::move(callback);
        return std::make_shared<ShadeWatching::AppObserver>(ShadeWatching::AppObserver{
            .add = [this](const AXUIElement& e, std::string_view n) { registered.emplace_back(e.windowNumber(), n); },
            .remove = [this](const AXUIElement& e, std::string_view n) {
                std::erase(registered, std::pair<std::uint32_t, std::string>(e.windowNumber(), std::string(n)));
            },
            .holds = nullptr,
        });
    }

    // A window rolled up and parked at its spot, at rest.
    Entry parked(std::uint32_t number = 7) {
        auto entry = std::make_shared<TestEntry>();
        entry->id = ++lastID;
        entry->pid = pid;
        entry->windowID = number;
        entry->parkedPosition = OffScreen::spot(entry->size, entry->originalPosition, displays, OffScreen::fennicShowing);
        window = desk->open(pid, number, Rect(entry->parkedPosition, entry->size));
        entry->window = window;
        entry->shadedAt = now.adding(-12.5);
        entry->life.hid(true);
        entries.push_back(entry);
        return entry;
    }

    void check() { watch.check(entries); }

    test::TemporaryFolder folder;
    std::vector<std::string> said;
    std::shared_ptr<ShadedRecord> record;
    std::shared_ptr<FakeDesk> desk;
    std::vector<Rect> displays{Rect(0, 0, 1920, 1080)};
    Date now = Date::fromUnix(1'750'000'000);
    Orphans orphans;
    LocalNotificationCenter center;
    HeldByBoards boards;
    std::vector<std::pair<double, ShadeWatching::Work>> later;
    test::Engine engine;
    std::vector<Entry>& entries = engine.entries;
    std::vector<std::uint64_t>& dropped = engine.dropped;
    std::vector<std::uint64_t>& unshaded = engine.unshaded;
    int& saves = engine.saves;
    bool observersFail = false;
    int observersMade = 0;
    std::map<std::int32_t, std::function<void(const AXUIElement&, std::string_view)>> callbacks;
    std::vector<std::pair<std::uint32_t, std::string>> registered;
    std::uint64_t lastID = 0;
    const std::int32_t pid = 500;
    std::shared_ptr<FakeWindow> window;
    ShadeWatch<TestEntry> watch;
};

TEST_F(ShadeWatchTests, AWindowItsAppKeepsMovingOffScreenIsPushedBackThreeTimesThenLeftWhereItWent) {
    Entry e = parked();
    for (int push = 1; push <= 4; ++push) {
        const Point drifted{e->parkedPosition.x - 10, e->parkedPosition.y};
        window->frame->origin = drifted;
        window->movedTo.clear();
        check();
        if (push <= 3) {
            EXPECT_EQ(e->reparkAttempts, push);
            ASSERT_EQ(window->movedTo.size(), 1u) << push;
            EXPECT_EQ(e->parkedPosition, window->movedTo[0]) << "where it was read back";
        } else {
            EXPECT_EQ(e->reparkAttempts, 3);
            EXPECT_TRUE(window->movedTo.empty());
            EXPECT_EQ(e->parkedPosition, drifted) << "only its new place is recorded";
        }
    }
    EXPECT_EQ(saves, 4);
    EXPECT_TRUE(dropped.empty());
}

TEST_F(ShadeWatchTests, AWindowItsAppMovesIntoViewIsNoLongerRolledUp) {
    Entry e = parked();
    window->frame->origin = Point{300, 200};
    check();
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(said, std::vector<std::string>{"window of Notes came back into view at (300, 200), 12.5 s after shading (it "
                                             "was shaded from (100, 100)); dropping its strip"});
}

TEST_F(ShadeWatchTests, MovesSoonAfterTheDisplaysChangeAreNotActedOnAndTheWindowsAreParkedAnew) {
    Entry e = parked();
    watch.displaysChanged();
    window->frame->origin = Point{300, 200};
    check();
    EXPECT_TRUE(dropped.empty()) << "within 4 s";
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].first, 2.0);

    // A second display to the right; the window goes to the new spot near its strip.
    displays = {Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)};
    later[0].second();
    const Point spot = OffScreen::spot(e->size, e->stripCorner, displays, OffScreen::fennicShowing);
    EXPECT_EQ(window->movedTo, std::vector<Point>{spot});
    EXPECT_EQ(e->parkedPosition, spot);
    EXPECT_EQ(e->keptOnAScreen, false);
    EXPECT_EQ(saves, 1);

    now = now.adding(4.5);
    window->frame->origin = Point{300, 200};
    check();
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id}) << "once the seconds have passed";
}

TEST_F(ShadeWatchTests, AStripOfAWindowABoardHoldsIsLeftWhereTheBoardPutIt) {
    Entry e = parked(31);
    boards.start();
    center.post(Notification{"test.hidden", std::string("v1;31:3:h:Plans"), std::nullopt, ":1.1"});
    watch.reparkAfterDisplays();
    EXPECT_EQ(e->keptOnAScreen, true);
}

TEST_F(ShadeWatchTests, AnAppThatStopsAnsweringIsSaidOnceAndReadEveryFiveSecondsAtMost) {
    Entry e = parked();
    window->frame.reset();  // it answers nothing
    check();
    EXPECT_EQ(said, std::vector<std::string>{"Notes is not responding; keeping its shaded window's strip"});
    EXPECT_EQ(e->skipUntil, now.adding(5));
    check();
    EXPECT_EQ(said.size(), 1u) << "held back";
    now = now.adding(5);
    check();
    EXPECT_EQ(said.size(), 1u) << "still silent: no new message";

    window->frame = Rect(e->parkedPosition, e->size);
    now = now.adding(5);
    check();
    EXPECT_FALSE(e->reportedUnreachable);
    window->frame.reset();
    now = now.adding(5);
    check();
    EXPECT_EQ(said.size(), 2u) << "the next silence is said again";
    EXPECT_TRUE(dropped.empty());
}

TEST_F(ShadeWatchTests, AWindowWhoseAppQuitIsGoneAndWaitedFor) {
    Entry e = parked();
    window->frame.reset();
    desk->running.erase(pid);
    check();
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id});
    ASSERT_EQ(orphans.waiting.size(), 1u);
    EXPECT_EQ(orphans.waiting[0].windowID, 7u);
}

TEST_F(ShadeWatchTests, AClosedWindowLeavesItsStripAndWaitsFiveSecondsForItsAppToQuit) {
    Entry e = parked();
    window->gone = true;
    check();
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id});
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(orphans.waiting.empty());
    ASSERT_EQ(orphans.closedLately.size(), 1u);
    EXPECT_EQ(orphans.closedLately[0].record.windowID, 7u);
}

TEST_F(ShadeWatchTests, ATitleChangeOfAParkedWindowIsTheStripsAtOnce) {
    Entry e = parked();
    window->titled = "Notes — plans.txt";
    check();
    EXPECT_EQ(e->stripTitle, "Notes — plans.txt");
    window->titled = "plans.txt";
    check();
    EXPECT_EQ(e->stripTitle, "plans.txt — Notes");
    EXPECT_EQ(saves, 0);
}

TEST_F(ShadeWatchTests, AParkedWindowFoundMinimizedIsPutBackWhereItsStripIsAndLeaves) {
    Entry e = parked();
    window->minimized = true;
    window->checkedMoveArrives = false;
    check();
    EXPECT_EQ(window->movedTo, std::vector<Point>{e->stripCorner});
    EXPECT_TRUE(dropped.empty()) << "it did not arrive: the next pass judges again";
    window->checkedMoveArrives = true;
    check();
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id});
    EXPECT_EQ(saves, 1);
}

TEST_F(ShadeWatchTests, AWindowInTheDockBroughtOutBySomethingElseIsRolledDownWhereItsStripIs) {
    Entry e = parked();
    e->inDock = true;
    window->minimized = false;
    check();
    EXPECT_EQ(unshaded, std::vector<std::uint64_t>{e->id});
    EXPECT_EQ(said, std::vector<std::string>{
                        "window of Notes was brought out of the Dock by something else; putting it back where its strip is"});
}

TEST_F(ShadeWatchTests, AWindowInTheDockWhoseElementWasMadeAnewKeepsItsStrip) {
    observersFail = false;
    auto e = std::make_shared<TestEntry>();
    e->id = ++lastID;
    e->pid = pid;
    e->windowID = 7;
    e->inDock = true;
    e->window = std::make_shared<LiveShadeWindow>(AXUIElement::window(pid, 7));
    e->life.hid(true);
    entries.push_back(e);
    desk->serverHas.insert(7);
    watch.startWatching(e);
    ASSERT_TRUE(callbacks.contains(pid));
    callbacks[pid](AXUIElement::window(pid, 7), AXNotification::destroyed);
    callbacks[pid](AXUIElement::window(pid, 7), AXNotification::destroyed);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(said, std::vector<std::string>{"Notes's shaded window in the Dock reads as gone, but the window is still "
                                             "there (its app made its element anew): its strip is kept"});

    desk->serverHas.erase(7);
    callbacks[pid](AXUIElement::window(pid, 7), AXNotification::destroyed);
    EXPECT_EQ(dropped, std::vector<std::uint64_t>{e->id});
    EXPECT_EQ(saves, 1);
}

TEST_F(ShadeWatchTests, OneObserverPerAppWatchesEachWindowUntilItsLastEntryGoes) {
    auto live = [&](std::uint32_t number) {
        auto e = std::make_shared<TestEntry>();
        e->id = ++lastID;
        e->pid = pid;
        e->windowID = number;
        e->window = std::make_shared<LiveShadeWindow>(AXUIElement::window(pid, number));
        e->life.hid(true);
        entries.push_back(e);
        watch.startWatching(e);
        return e;
    };
    Entry first = live(7);
    Entry second = live(8);
    EXPECT_EQ(observersMade, 1);
    EXPECT_EQ(registered.size(), 10u) << "five notifications for each window";
    EXPECT_EQ(registered[0], (std::pair<std::uint32_t, std::string>(7, "AXUIElementDestroyed")));

    std::erase(entries, first);
    watch.stopWatching(first);
    EXPECT_TRUE(watch.isWatchingApp(pid));
    EXPECT_EQ(registered.size(), 5u);
    std::erase(entries, second);
    watch.stopWatching(second);
    EXPECT_FALSE(watch.isWatchingApp(pid));
    EXPECT_TRUE(registered.empty());

    // This app's own windows are not watched here.
    auto own = parked();
    watch.startWatching(own);
    EXPECT_EQ(observersMade, 1) << "no observer for them";
}

TEST_F(ShadeWatchTests, AnAppThatCannotBeObservedIsSaidAndLookedAtByTheTickAlone) {
    observersFail = true;
    auto e = std::make_shared<TestEntry>();
    e->pid = pid;
    e->window = std::make_shared<LiveShadeWindow>(AXUIElement::window(pid, 7));
    watch.startWatching(e);
    EXPECT_EQ(said, std::vector<std::string>{
                        "Notes's windows could not be watched for changes: its shaded windows are looked at every 5 s alone"});
    EXPECT_FALSE(watch.isWatchingApp(pid));
}

TEST_F(ShadeWatchTests, AWindowBeingHiddenIsNotJudgedAndOneBeingReadIsNotReadTwice) {
    Entry e = parked();
    e->life = ShadeLife<int>();  // hiding again
    window->frame->origin = Point{300, 200};
    check();
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(watch.reading().empty());
}

}  // namespace
}  // namespace ulv
