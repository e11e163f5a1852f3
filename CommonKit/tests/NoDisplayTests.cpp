// Without an X display every read is empty and every write fails, and nothing blocks or crashes.
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/EnhancedUI.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/WindowList.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ulv {
namespace {

TEST(WithoutADisplay, everyReadIsEmptyAndEveryWriteFails) {
    ::unsetenv("DISPLAY");
    EXPECT_TRUE(WindowList::all().empty());
    EXPECT_TRUE(WindowList::onScreen(true).empty());
    EXPECT_FALSE(WindowList::window(1));
    EXPECT_TRUE(Screens::displayBounds().empty());
    EXPECT_EQ(Screens::mainDisplayHeight(), 0);
    EXPECT_FALSE(Screens::pointer());
    EXPECT_FALSE(Screens::screen(Point{0, 0}));

    const std::int32_t someone = 1;
    const AXUIElement window = AXUIElement::window(someone, 0x400001);
    EXPECT_FALSE(AXWindows::windows(someone));
    EXPECT_FALSE(AXWindows::element(0x400001, someone));
    EXPECT_FALSE(AXWindows::position(window));
    EXPECT_FALSE(AXRead::string(window, "AXTitle"));
    EXPECT_TRUE(AXRead::boolean(window, "AXMinimized", true));
    EXPECT_EQ(AXRead::values(window, {"AXTitle", "AXSize"}), (std::vector<std::optional<AXObject>>{{}, {}}));
    EXPECT_FALSE(AXWindows::setPosition(Point{1, 2}, window));
    EXPECT_FALSE(AXWindows::setSize(Size{100, 100}, window));
    EXPECT_FALSE(EnhancedUI::isOn(someone));
}

}  // namespace
}  // namespace ulv
