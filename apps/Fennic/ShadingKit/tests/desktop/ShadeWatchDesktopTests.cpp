// Watching a rolled-up window on a private desktop: an xterm parked through the window access, which
// its own program then moves (xterm moves its window when asked by an escape sequence), is pushed back
// to a fresh spot three times and dropped once it comes into view; a change of the displays parks it
// anew at the new displays' spot.
#include "ShadingKit/Access/LiveShadeDesk.h"
#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Record/ShadedRecord.h"
#include "ShadingKit/Watch/ShadeWatch.h"

#include "../WatchedEntry.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/WindowList.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/MainLoop/Timer.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace ulv {
namespace {

using test::runUntil;
using test::TestEntry;

Date dateNow() { return Date::now(); }

// An xterm whose own program moves its window to wherever the test asks, through the terminal's
// window operations.
class SelfMovingXterm {
public:
    explicit SelfMovingXterm(const test::TemporaryFolder& folder)
        : fifo_(fifoIn(folder)),
          xterm_("self-moving", "80x24+100+120", "xterm", {"-xrm", "XTerm*allowWindowOps: true"},
                 {"sh", "-c", "exec 3<>'" + fifo_ + "'; while read -r l <&3; do printf \"$l\"; done"}) {
        runUntil([&] {
            for (const ListedWindow& w : WindowList::all())
                if (w.pid == xterm_.pid() && w.bounds.height() > 40) number_ = w.number;
            return number_ != 0;
        });
    }
    std::int32_t pid() const { return xterm_.pid(); }
    std::uint32_t number() const { return number_; }

    // The program asks for its window's client area at the point (a move as its own program makes it).
    void movesItselfTo(Point p) const {
        std::ofstream(fifo_) << "\\033[3;" << int(p.x) << ";" << int(p.y) << "t" << std::endl;
    }

private:
    // Made before the terminal's program opens it.
    static std::string fifoIn(const test::TemporaryFolder& folder) {
        std::string path = folder.path() + "/moves";
        ::mkfifo(path.c_str(), 0600);
        return path;
    }

    std::string fifo_;
    test::Xterm xterm_;
    std::uint32_t number_ = 0;
};

class WatchedXterm : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::keepsWindowsOnScreen())
            GTEST_SKIP() << test::windowManager() << " parks no window out of sight: rolled-up windows are minimized there";
        test::ensureApplication();
        ASSERT_TRUE(xterm.number());
        engine.watch = &watch;
        ASSERT_TRUE(runUntil([&] { return AXWindows::element(xterm.number(), xterm.pid(), 2.0f).has_value(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        // Rolled up as the engine would: parked, with its strip where its corner was.
        auto window = std::make_shared<LiveShadeWindow>(*AXWindows::element(xterm.number(), xterm.pid(), 2.0f));
        const Point from = *window->position();
        const Size size = *window->size();
        const auto parking = desk->park(*window, from, size, Screens::displayBounds());
        ASSERT_EQ(parking.kind, HideLook::Parking::Kind::parked);
        entry = std::make_shared<TestEntry>();
        entry->id = 1;
        entry->window = window;
        entry->pid = xterm.pid();
        entry->appName = "XTerm";
        entry->size = size;
        entry->originalPosition = from;
        entry->parkedPosition = parking.at;
        entry->windowID = xterm.number();
        entry->appLaunchTime.reset();
        entry->shadedAt = dateNow();
        entry->stripCorner = from;
        entry->life.hid(true);
        engine.entries.push_back(entry);
        watch.startWatching(entry);
        ASSERT_TRUE(watch.isWatchingApp(xterm.pid()));
        // Its notifications are asked for on the read queue.
        ASSERT_TRUE(readQueue.sync([] {}));
    }

    void TearDown() override { readQueue.stop(); }

    // Where the window list has the window's frame now.
    std::optional<Point> listedAt() const {
        auto w = WindowList::window(xterm.number());
        if (!w) return std::nullopt;
        return w->bounds.origin;
    }

    test::TemporaryFolder folder;
    SelfMovingXterm xterm{folder};
    std::shared_ptr<LiveShadeDesk> desk = std::make_shared<LiveShadeDesk>();
    SerialQueue readQueue{"com.quembly.fennic.shaded-windows"};
    std::shared_ptr<ShadedRecord> record = ShadedRecord::live();
    Orphans orphans{Orphans::Seams::live(record, desk, [] { return Screens::displayBounds(); },
                                         [this](Orphans::Work w) { readQueue.async(std::move(w)); },
                                         [](Orphans::Work w) { MainQueue::post(std::move(w)); })};
    HeldByBoards boards{HeldByBoards::Seams::live()};
    std::vector<std::string> said;
    std::vector<std::unique_ptr<Timer>> timers;
    test::Engine engine;
    ShadeWatch<TestEntry> watch{
        ShadeWatching::Seams{
            .desk = desk,
            .displays = [] { return Screens::displayBounds(); },
            .read = [this](ShadeWatching::Work w) { readQueue.async(std::move(w)); },
            .backOnMain = [](ShadeWatching::Work w) { MainQueue::post(std::move(w)); },
            .after = [this](double seconds, ShadeWatching::Work w) {
                timers.push_back(Timer::onMain(seconds, false, std::nullopt, [w = std::move(w)](Timer&) { w(); }));
            },
            .say = [this](const LogMessage& m) { said.push_back(m.text()); },
            .now = dateNow,
            .observe = ShadeWatching::liveObserve(),
        },
        engine.host(), orphans, boards};
    std::shared_ptr<TestEntry> entry;
};

TEST_F(WatchedXterm, AWindowItsProgramMovesIsPutBackThreeTimesAndDroppedOnceInView) {
    for (int move = 1; move <= 4; ++move) {
        const Point parkedAt = entry->parkedPosition;
        const int savesBefore = engine.saves;
        // Ten points further from the display's corner: still out of sight.
        xterm.movesItselfTo(Point{parkedAt.x - 10, parkedAt.y});
        ASSERT_TRUE(runUntil([&] { return engine.saves > savesBefore; })) << "move " << move;
        if (move <= 3) {
            EXPECT_EQ(entry->reparkAttempts, move);
            EXPECT_TRUE(ShadedWindows::isNear(entry->parkedPosition, parkedAt)) << "back at its spot";
            ASSERT_TRUE(runUntil([&] { return listedAt() && ShadedWindows::isNear(*listedAt(), entry->parkedPosition); }));
        } else {
            EXPECT_EQ(entry->reparkAttempts, 3);
            EXPECT_FALSE(ShadedWindows::isNear(entry->parkedPosition, parkedAt)) << "left where it went, and recorded";
        }
    }
    EXPECT_TRUE(engine.dropped.empty());

    xterm.movesItselfTo(Point{300, 200});
    ASSERT_TRUE(runUntil([&] { return !engine.dropped.empty(); }));
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said.back().starts_with("window of XTerm came back into view at (")) << said.back();
    EXPECT_FALSE(watch.isWatchingApp(xterm.pid())) << "its watching ends with its last entry";
}

TEST_F(WatchedXterm, AChangeOfTheDisplaysParksTheWindowAnewForThem) {
    const Point parkedBefore = entry->parkedPosition;
    // Two displays side by side; their change is told by RandR to the engine, which tells the watch.
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen") &&
                test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    ASSERT_EQ(Screens::displayBounds().size(), 2u);
    const int savesBefore = engine.saves;
    watch.displaysChanged();
    ASSERT_TRUE(runUntil([&] { return engine.saves > savesBefore; }));
    const Point spot = OffScreen::spot(entry->size, entry->stripCorner, Screens::displayBounds(), OffScreen::fennicShowing);
    EXPECT_FALSE(ShadedWindows::isNear(spot, parkedBefore)) << "the new displays have another spot";
    ASSERT_TRUE(listedAt());
    EXPECT_TRUE(OffScreen::isOutOfSight(Rect(*listedAt(), entry->size), Screens::displayBounds()));
    EXPECT_TRUE(ShadedWindows::isNear(entry->parkedPosition, *listedAt())) << "recorded where it now is";
    EXPECT_FALSE(ShadedWindows::isNear(entry->parkedPosition, parkedBefore));
    EXPECT_EQ(entry->keptOnAScreen, false);
}

}  // namespace
}  // namespace ulv
