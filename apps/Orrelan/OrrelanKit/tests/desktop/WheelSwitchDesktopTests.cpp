// The wheel over the live source with real xterms: letting go of the held shortcut keys switches to
// the front card's window, which the window manager then makes the active one; with "bring to
// screen" on, a window mostly past the screen's edge comes onto the screen as it is switched to.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"

#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/State/MemoryStore.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Desktop/WindowRequests.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();
using test::runUntil;

struct Switching : ::testing::Test {
    void SetUp() override { wheel.beep = [this] { ++beeps; }; }
    void TearDown() override {
        xdotool("keyup alt");
        wheel.close("the test is over");
    }

    // Uses `before` and then `last`, so that the wheel opens on `before`, the window used before.
    void use(const test::Xterm& before, const test::Xterm& last) {
        ASSERT_TRUE(test::XTools::activate(before.number()));
        ASSERT_TRUE(test::XTools::activate(last.number()));
        ASSERT_TRUE(runUntil([&] {
            const auto listed = source.listWindows();
            return !listed.empty() && listed.front().number == last.number() && source.inUse() == last.number();
        }));
    }
    // Holds Alt as the shortcut's key, opens the wheel on it and lets go once the panel has the keyboard.
    void openAndLetGo() {
        xdotool("keydown alt");
        wheel.open(EventFlags::option);
        ASSERT_TRUE(wheel.isOpen());
        ASSERT_TRUE(runUntil([&] { return wheel.panel() && wheel.panel()->holdsKeyboard(); }));
        front = wheel.session()->frontWindow()->number;
        xdotool("keyup alt");
        ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); })) << "letting go switches";
    }

    LiveDesk desk;
    LiveWindows source{desk};
    MemoryStore store;
    Settings settings{store};
    Wheel wheel{source, settings};
    std::uint32_t front = 0;
    int beeps = 0;
};

TEST_F(Switching, LettingGoOfTheKeysMakesTheFrontCardsWindowActive) {
    test::Xterm one("one", "50x10+40+40"), two("two", "50x10+400+300");
    ASSERT_TRUE(one.opened() && two.opened());
    use(one, two);
    openAndLetGo();
    EXPECT_EQ(front, one.number()) << "the wheel opens on the window used before";
    EXPECT_TRUE(runUntil([&] { return test::XTools::activeWindow() == one.number(); })) << "switched to";
    EXPECT_EQ(beeps, 0);
}

TEST_F(Switching, TheWheelOpensOnTheWindowUsedBeforeTheOneInUseAtThisOpening) {
    test::Xterm one("one", "50x10+40+40"), two("two", "50x10+400+300");
    ASSERT_TRUE(one.opened() && two.opened());
    use(one, two);
    // Back to "one" with no listing between: the last listing's window in use is "two".
    ASSERT_TRUE(test::XTools::activate(one.number()));
    openAndLetGo();
    EXPECT_EQ(front, two.number()) << "the window used before the one in use now";
    EXPECT_TRUE(runUntil([&] { return test::XTools::activeWindow() == two.number(); })) << "switched to";
}

TEST_F(Switching, BringToScreenMovesTheWindowFromAnotherDisplayOntoTheWheels) {
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
    ASSERT_TRUE(test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    struct Removal {
        ~Removal() {
            test::XTools::deleteMonitor("left");
            test::XTools::deleteMonitor("right");
        }
    } removal;
    ASSERT_TRUE(runUntil([&] { return Displays::active().size() == 2 && QGuiApplication::screens().size() == 2; }));
    test::Xterm far("far", "50x10+1100+100"), near("near", "50x10+100+300");
    ASSERT_TRUE(far.opened() && near.opened());
    use(far, near);
    settings.setBringToScreen(true);
    test::XTools::movePointer(300, 300);
    ASSERT_TRUE(runUntil([&] { return wheel.screenToShowOn().frame.left() == 0; }));
    const QRect onto = wheel.screenToShowOn().visible;
    ASSERT_LE(onto.left() + onto.width(), 960) << "the wheel shows on the left display";
    openAndLetGo();
    ASSERT_EQ(front, far.number());
    EXPECT_TRUE(runUntil([&] { return test::XTools::activeWindow() == far.number(); }));
    EXPECT_TRUE(runUntil([&] {
        auto where = desk.windows({far.number()});
        return !where.empty() && where.front().bounds.minX() >= onto.left() &&
               where.front().bounds.maxX() <= onto.left() + onto.width();
    })) << "brought onto the wheel's display";
}

}  // namespace
}  // namespace ulv::orrelan
