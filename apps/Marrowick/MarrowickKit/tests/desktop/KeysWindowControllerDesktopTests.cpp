// The keyboard-shortcuts window's life over the in-memory managed apps: made once and reused, kept
// current only while it is open, refreshed only while it shows.
#include "../HubFixture.h"
#include "MarrowickKit/Keys/KeysView.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"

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

}  // namespace
}  // namespace ulv::marrowick
