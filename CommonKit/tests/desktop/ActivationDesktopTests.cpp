// A program brought forward on a real desktop takes the front from another program's window.
#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

using test::ChildProcess;
using test::XTools::activeWindowName;

// Waits, within a generous bound, until the active window has the given name.
bool becomesActive(const std::string& name) {
    return test::runUntil([&] { return activeWindowName() == name; }, 10);
}

TEST(Activation, BringForwardTakesTheFrontWhileAnotherProgramIsActive) {
    ChildProcess probe({ULV_COMMONKIT_PROBE, "activation"});
    ASSERT_EQ(probe.nextLine().value_or(""), "shown");
    ASSERT_TRUE(becomesActive("activation probe")) << activeWindowName();

    ChildProcess other({"/usr/bin/xterm", "-T", "another program"});
    ASSERT_TRUE(becomesActive("another program")) << activeWindowName();

    probe.send("go");
    EXPECT_EQ(probe.nextLine().value_or(""), "active=1");
    EXPECT_TRUE(becomesActive("activation probe")) << activeWindowName();
    probe.send("quit");
}

}  // namespace
}  // namespace ulv
