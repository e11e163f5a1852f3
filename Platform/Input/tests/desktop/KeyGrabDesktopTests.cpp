// A key combination under a window manager that takes the whole keyboard as soon as one of its
// modifiers goes down (icewm takes Super so): the combination never reaches its own grab there, so
// its presses and releases are heard raw instead, once each.
#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulv::Input {
namespace {

constexpr std::uint32_t superL = 0xFFEB;

TEST(KeyGrabUnderAManagerThatTakesItsModifier, hearsEachPressAndReleaseOfItsCombinationOnce) {
    Keyboard* keyboard = Keyboard::shared();
    ASSERT_TRUE(keyboard);
    const auto super = keyboard->keycode(superL);
    const auto m = keyboard->keycode('m');
    ASSERT_TRUE(super && m);
    test::XClient manager;
    ASSERT_TRUE(manager.holdKeyWithAnyModifiers(*super));
    ASSERT_TRUE(manager.sync());

    std::vector<bool> heard;
    KeyGrab grab(*m, Mask::mod4, [&](bool pressed) { heard.push_back(pressed); });
    ASSERT_TRUE(grab.isGranted());
    xdotool("key super+m");
    ASSERT_TRUE(test::runUntil([&] { return heard.size() >= 2; })) << heard.size();
    xdotool("key m key super+n");
    test::runFor(0.5);
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "only Super-M, pressed and let go once";

    grab.release();
    xdotool("key super+m");
    test::runFor(0.5);
    EXPECT_EQ(heard.size(), 2u) << "nothing once the grab is given back";
}

}  // namespace
}  // namespace ulv::Input
