// The keyboard-shortcuts window's life over the in-memory managed apps: made once and reused, kept
// current only while it is open, refreshed only while it shows.
#include "../HubFixture.h"
#include "MarrowickKit/Keys/KeysView.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

namespace ulv::marrowick {
namespace {

using ulv::test::runUntil;

struct KeysWindowControllerTest : HubFixture {
    KeysWindowControllerTest() { ulv::test::ensureApplication(); }
    int reportsTo(const ManagedApp& app) {
        auto words = linkWords(app.bundleID);
        const auto posted = notified(app);
        words.insert(words.end(), posted.begin(), posted.end());
        return static_cast<int>(std::count(words.begin(), words.end(), "report"));
    }
};

TEST_F(KeysWindowControllerTest, ItIsMadeOnceKeptCurrentWhileOpenAndRegisteredAgainAtEachShowing) {
    speaking(fennic());
    start(fennic(), 40);
    startUp();
    KeysWindowController keys(*apps);
    keys.refresh();
    EXPECT_FALSE(keys.window()) << "a refresh makes no window";
    keys.show();
    auto* window = keys.window();
    auto* view = &keys.keysView();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle().toStdString(), "Keyboard Shortcuts");
    EXPECT_EQ(window->windowRole().toStdString(), "hub.keysWindow");
    ASSERT_TRUE(neighbours.kept->windows.contains(&keys));
    const int asked = reportsTo(fennic());
    EXPECT_GE(asked, 1) << "registering asks for reports at once";
    ASSERT_TRUE(runUntil([&] { return window->isSeen(); }));
    int redraws = 0;
    const auto redraw = neighbours.kept->windows.at(&keys).redraw;
    neighbours.kept->windows.at(&keys).redraw = [&] {
        ++redraws;
        redraw();
    };
    neighbours.kept->look();
    EXPECT_EQ(redraws, 1);

    window->close();
    EXPECT_FALSE(neighbours.kept->windows.contains(&keys)) << "a closed window is asked nothing";
    keys.refresh();
    keys.show();
    EXPECT_EQ(keys.window(), window) << "the same window";
    EXPECT_EQ(&keys.keysView(), view) << "the same view, with its recorders";
    EXPECT_TRUE(neighbours.kept->windows.contains(&keys));
    EXPECT_GT(reportsTo(fennic()), asked) << "showing again asks for reports again";
}

// What the window asks of its decoration (Motif hints: flags, functions, decorations): a minimize
// button that works.
TEST_F(KeysWindowControllerTest, TheWindowCanBeMinimized) {
    startUp();
    KeysWindowController keys(*apps);
    keys.show();
    ASSERT_TRUE(keys.window());
    const auto number = static_cast<std::uint32_t>(keys.window()->winId());
    std::vector<std::uint32_t> hints;
    ASSERT_TRUE(runUntil([&] {
        hints = test::XTools::numbers(number, "_MOTIF_WM_HINTS");
        return hints.size() >= 3;
    }));
    constexpr std::uint32_t minimize = 0x8;        // functions
    constexpr std::uint32_t minimizeButton = 0x20;  // decorations
    EXPECT_TRUE(test::XTools::motifOffers(hints[1], minimize));
    EXPECT_TRUE(test::XTools::motifOffers(hints[2], minimizeButton));
    // A window the window manager has not yet taken in ignores the request: minimized only once it offers to.
    ASSERT_TRUE(runUntil([&] {
        return test::XTools::property(number, "_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_MINIMIZE") != std::string::npos;
    })) << test::XTools::property(number, "_NET_WM_ALLOWED_ACTIONS");
    keys.window()->showMinimized();
    EXPECT_TRUE(runUntil([&] {
        return test::XTools::property(number, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    })) << "the window manager minimizes it";
}

}  // namespace
}  // namespace ulv::marrowick
