// The wheel on screen over the live source on a desk the test lays out and runs step by step: presses
// with nothing on the screen while an earlier look among the taskbar's apps still runs are each told
// how their look ended, so a later press still opens the wheel; and a press that shows nothing leaves
// no window's pixels kept for a showing that never came.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanKit/Live/LiveWindows.h"
#include "OrrelanKit/tests/FakeDesk.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

DeskWindow window(std::uint32_t number, std::int32_t pid, bool onScreen) {
    return DeskWindow{number, pid, "xterm", "title " + std::to_string(number), 0, 1, Rect(100, 100, 600, 400), onScreen};
}

struct Looks : ::testing::Test {
    void SetUp() override {
        desk.apps = {{100, std::nullopt, "xterm"}};
        wheel.beep = [this] { ++beeps; };
        wheel.putsItsPanelOnTheScreen = false;
    }
    void TearDown() override {
        wheel.close("the test is over");
        // The toolkit's bus answers still on their way (the screen reader's state, which the wheel
        // asks as it is made) are let arrive: the leak checker takes one cut off at exit for a leak.
        ulv::test::runFor(0.2);
    }
    // What the desk's queues have to do, done.
    void settle() {
        for (int i = 0; i < 8; ++i) desk.advance(0);
    }
    bool logged(const std::string& line) const { return logFile.text().find(line) != std::string::npos; }

    test::FakeDesk desk;
    LiveWindows source{desk};
    MemoryStore store;
    Settings settings{store};
    Wheel wheel{source, settings};
    ulv::test::LogFile logFile{[](std::optional<std::string> file) { Log::setFile(std::move(file)); }};
    int beeps = 0;
};

TEST_F(Looks, PressesWhileAnEarlierLookRunsAreToldHowTheirLookEndedAndALaterPressOpensTheWheel) {
    desk.all = {window(10, 100, true)};
    wheel.open(std::nullopt);
    ASSERT_TRUE(wheel.isOpen());
    wheel.close("left as it was");  // its look among the taskbar's apps still runs

    auto minimized = std::make_shared<test::FakeAppWindow>();
    minimized->id = 10;
    minimized->isMinimized = true;
    desk.appsWindows[100] = {minimized};
    desk.all = {window(10, 100, false)};
    wheel.open(std::nullopt);  // nothing on the screen: its look waits for the running one
    wheel.open(std::nullopt);  // a newer opening: that waiting look is not worth its time
    EXPECT_TRUE(logged("no window on the screen: looking for those in the Dock before opening"));
    settle();
    EXPECT_FALSE(wheel.isOpen());
    EXPECT_EQ(beeps, 1) << "the press is told its look found nothing";

    wheel.open(std::nullopt);
    settle();
    EXPECT_TRUE(wheel.isOpen()) << "a press after it looks again and shows the minimized window";
}

TEST_F(Looks, APressThatShowsNothingKeepsNoWindowsPixels) {
    desk.appsWindows[100] = {};
    desk.all = {window(10, 100, false)};
    wheel.open(std::nullopt);
    EXPECT_EQ(desk.keeping, 1) << "the listing keeps the pixels for the showing it expects";
    settle();
    EXPECT_FALSE(wheel.isOpen());
    EXPECT_TRUE(logged("nothing to show: no window, on the screen or in the Dock"));
    EXPECT_EQ(desk.keeping, 0) << "let go once nothing showed";
}

}  // namespace
}  // namespace ulv::orrelan
