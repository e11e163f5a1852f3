// Window notifications from a real server and window manager, about a window of the test's own:
// retitled, moved, minimized and brought back, destroyed; only what was asked for is told. And the
// displays' changes.
#include "Platform/Desktop/AXObserver.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/X11/Connection.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ulv {
namespace {

using test::runFor;
using test::runUntil;

class Observed : public ::testing::Test {
protected:
    void SetUp() override {
        // The observer's events are read on the main loop.
        test::ensureApplication();
        ASSERT_TRUE(x);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->raw())).data;
        window = xcb_generate_id(x->raw());
        xcb_create_window(x->raw(), XCB_COPY_FROM_PARENT, window, x->root(), 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        retitle("observed");
        xcb_map_window(x->raw(), window);
        sync();
        // The window manager frames it first.
        ASSERT_TRUE(runUntil([&] {
            auto tree = x->reply<xcb_query_tree_reply_t>(xcb_query_tree(x->raw(), window), X11::Deadline::after(1));
            return tree && tree->parent != x->root();
        }));
        observer = AXObserver::create(pid, [&](const AXUIElement& element, std::string_view name) {
            EXPECT_EQ(element, AXUIElement::window(pid, window));
            told.emplace_back(name);
        });
        ASSERT_TRUE(observer);
    }

    void retitle(const std::string& title) {
        xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        sync();
    }
    void sync() { x->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x->raw()), X11::Deadline::after(5)); }
    bool heard(std::string_view name) const { return std::find(told.begin(), told.end(), name) != told.end(); }
    void addAll() {
        for (std::string_view name : {AXNotification::destroyed, AXNotification::titleChanged, AXNotification::miniaturized,
                                      AXNotification::deminiaturized, AXNotification::moved})
            ASSERT_EQ(observer->addNotification(AXUIElement::window(pid, window), name), AXError::success) << name;
    }

    const std::int32_t pid = 4242;  // any pid: the observer names its windows' elements with it
    std::shared_ptr<X11::Connection> x = X11::Connection::open(X11::Deadline::after(5));
    xcb_window_t window = 0;
    std::unique_ptr<AXObserver> observer;
    std::vector<std::string> told;
};

TEST_F(Observed, EveryChangeOfTheWindowIsToldOnce) {
    addAll();
    retitle("renamed");
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::titleChanged); }));

    xdotool("windowmove " + std::to_string(window) + " 400 300");
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::moved); }));

    xdotool("windowminimize " + std::to_string(window));
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::miniaturized); }));
    xdotool("windowactivate " + std::to_string(window));
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::deminiaturized); }));

    xcb_destroy_window(x->raw(), window);
    sync();
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::destroyed); }));
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(AXNotification::destroyed)), 1);
    EXPECT_EQ(observer->addNotification(AXUIElement::window(pid, window), AXNotification::moved),
              AXError::invalidUIElement);
}

TEST_F(Observed, OnlyWhatIsAskedIsToldAndNothingOnceRemoved) {
    ASSERT_EQ(observer->addNotification(AXUIElement::window(pid, window), AXNotification::titleChanged),
              AXError::success);
    xdotool("windowmove " + std::to_string(window) + " 420 320");
    retitle("asked");
    ASSERT_TRUE(runUntil([&] { return heard(AXNotification::titleChanged); }));
    EXPECT_FALSE(heard(AXNotification::moved));

    ASSERT_EQ(observer->removeNotification(AXUIElement::window(pid, window), AXNotification::titleChanged),
              AXError::success);
    told.clear();
    retitle("unasked");
    runFor(0.5);
    EXPECT_TRUE(told.empty());

    EXPECT_EQ(observer->addNotification(AXUIElement::application(pid), AXNotification::moved), AXError::illegalArgument);
    EXPECT_EQ(observer->addNotification(AXUIElement::window(pid, window), "AXResized"), AXError::illegalArgument);
    EXPECT_EQ(observer->addNotification(AXUIElement::window(pid + 1, window), AXNotification::moved),
              AXError::illegalArgument) << "another application's";
}

TEST(DisplayChanges, AScreenTurnedOffAndOnAgainIsToldAndNothingElseIs) {
    test::ensureApplication();
    int changes = 0;
    DisplayChanges watch([&] { ++changes; });
    ASSERT_TRUE(watch.isWatching());
    xdotool("mousemove 10 10");
    runFor(0.3);
    EXPECT_EQ(changes, 0);
    // Xvfb's one output may be turned off and on, though xrandr complains that it cannot shrink the screen.
    std::system("xrandr --output screen --off 2>/dev/null; xrandr --output screen --mode 1920x1080 --pos 0x0");
    ASSERT_EQ(std::system("xrandr | grep -q 'screen connected 1920x1080+0+0'"), 0) << "the screen is back";
    ASSERT_TRUE(runUntil([&] { return changes > 0; }));
}

TEST(DisplayChanges, AMonitorAddedOrRemovedIsTold) {
    test::ensureApplication();
    int changes = 0;
    DisplayChanges watch([&] { ++changes; });
    ASSERT_TRUE(watch.isWatching());
    ASSERT_EQ(std::system("xrandr --setmonitor half 960/254x1080/286+0+0 screen >/dev/null"), 0);
    ASSERT_TRUE(runUntil([&] { return changes > 0; })) << "added";
    const int added = changes;
    ASSERT_EQ(std::system("xrandr --delmonitor half >/dev/null"), 0);
    EXPECT_TRUE(runUntil([&] { return changes > added; })) << "removed";
}

}  // namespace
}  // namespace ulv
