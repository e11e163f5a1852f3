// Whether a hub window is seen, on a real X desktop: shown, wholly covered by another window,
// uncovered, minimized and closed, as the X server tells it.
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace ulv::marrowick {
namespace {

TEST(HubFrameTest, AWindowWhollyCoveredByAnotherIsNotSeenAndIsSeenAgainOnceUncovered) {
    test::ensureApplication();
    HubFrame frame("hub.test", "Kept Window");
    frame.replaceContent(new QLabel("kept current"));
    frame.resize(200, 120);
    frame.move(100, 100);
    frame.show();
    ASSERT_TRUE(test::runUntil([&] { return frame.isSeen(); })) << "a window just shown is seen";

    QWidget cover;
    cover.setWindowTitle("Cover");
    cover.setGeometry(0, 0, 900, 700);
    cover.show();
    cover.raise();
    ASSERT_TRUE(test::runUntil([&] { return !frame.isSeen(); })) << "still seen under a window that covers it";
    EXPECT_TRUE(frame.isVisible()) << "the toolkit still takes it as shown";

    cover.hide();
    EXPECT_TRUE(test::runUntil([&] { return frame.isSeen(); }));

    frame.showMinimized();
    EXPECT_TRUE(test::runUntil([&] { return !frame.isSeen(); })) << "a minimized window is not seen";
}

TEST(HubFrameTest, ClosingTellsTheOwnerAndTheClosedWindowIsNotSeen) {
    test::ensureApplication();
    HubFrame frame("hub.test", "Closed Window");
    frame.replaceContent(new QLabel("closing"));
    int closed = 0;
    frame.onClose = [&] { ++closed; };
    frame.show();
    ASSERT_TRUE(test::runUntil([&] { return frame.isSeen(); }));
    frame.close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(test::runUntil([&] { return !frame.isSeen(); }));
    frame.show();
    EXPECT_TRUE(test::runUntil([&] { return frame.isSeen(); })) << "shown again after closing";
}

}  // namespace
}  // namespace ulv::marrowick
