// One screen's overlay on a private desktop, without a compositor and with one: display frames run
// while a fade or a ripple plays and stop once it is over, and a ripple's layer and its window are
// gone after its 0.45 s, however many clicks came.
#include "PivveryKit/Overlay/ScreenOverlay.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Desktop/Screens.h"
#include "Platform/Ui/Screen.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulv::pivvery {
namespace {

using test::runUntil;

class Overlay : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        test::ensureApplication();
        if (GetParam()) {
            compositor_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{"xcompmgr"}, std::nullopt,
                                                               test::ChildProcess::Stream::discarded);
            ASSERT_TRUE(runUntil(UiScreen::compositorRuns)) << "no compositing manager";
        }
        const auto screens = Screens::screens();
        ASSERT_FALSE(screens.empty());
        frame = screens.front().frame;
    }
    void TearDown() override {
        overlay.reset();
        compositor_.reset();
        if (GetParam()) runUntil([] { return !UiScreen::compositorRuns(); });
    }

    Rect frame;
    MemoryStore store;
    Settings settings{store};
    std::unique_ptr<ScreenOverlay> overlay;
    std::unique_ptr<test::ChildProcess> compositor_;
};

TEST_P(Overlay, FramesRunOnlyWhileAFadeOrARipplePlaysAndRipplesTakeThemselvesAway) {
    overlay = std::make_unique<ScreenOverlay>(frame, settings);
    EXPECT_EQ(overlay->blends(), GetParam());
    overlay->applySettings();
    const Point at{frame.minX() + 300, frame.minY() + 300};
    overlay->moveHighlight(at);
    overlay->setHighlightShown(true, false);
    EXPECT_TRUE(overlay->playing()) << "the fade in plays";
    EXPECT_TRUE(runUntil([&] { return !overlay->playing(); }, 2)) << "and ends";
    for (int i = 0; i < 5; ++i) overlay->moveHighlight({at.x + i, at.y});
    EXPECT_FALSE(overlay->playing()) << "a move alone starts no frames";

    for (int i = 0; i < 4; ++i) overlay->ripple(Colour{0, 0.5, 1}, {at.x + 10.0 * i, at.y});
    EXPECT_EQ(overlay->layers().root()->sublayers().size(), 5u);
    EXPECT_TRUE(overlay->playing());
    EXPECT_TRUE(runUntil([&] { return !overlay->playing(); }, 2));
    EXPECT_EQ(overlay->layers().root()->sublayers().size(), 1u) << "only the highlight is left";

    overlay->setHighlightShown(false, false);
    EXPECT_TRUE(runUntil([&] { return !overlay->playing(); }, 2)) << "at rest after the fade, no frames";
    EXPECT_DOUBLE_EQ(overlay->layers().highlight()->model().opacity, 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, Overlay, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "composited" : "plain"; });

}  // namespace
}  // namespace ulv::pivvery
