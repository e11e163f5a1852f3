// The live source beside the built Dulmere on a private desktop: a window it rolls up is listed where
// its strip stands, in the state "shaded", and rolling it down presses the strip's own button and
// waits for Dulmere's list to let it go. On failure the test shows Dulmere's log.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/WindowList.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

using ulv::test::runUntil;

struct BesideDulmere : ::testing::Test {
    void SetUp() override {
        sandbox.enter();
        std::filesystem::create_directories(sandbox.path() + "/state/Ulvastra/Logs");
        const std::string bundle = sandbox.path() + "/Applications/Dulmere.app";
        std::filesystem::create_directories(sandbox.path() + "/Applications");
        // An identifier of its own, so that the copies of other tests running at the same time are
        // not taken for earlier copies of it; it hears and says the notices of its flavor.
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_DULMERE_BUNDLE, bundle, dulmereID));
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
        dulmere = std::make_unique<test::ChildProcess>(std::vector<std::string>{bundle + "/Contents/MacOS/Fennic"},
                                                       sandbox.childEnvironment({{"FENNIC_TEST_HOOK", "1"}}),
                                                       test::ChildProcess::Stream::inherited);
        ASSERT_TRUE(runUntil([&] { return log().find("Shading is watching") != std::string::npos; }));
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << "--- Dulmere's log ---\n" << log() << "--- end of the log ---\n";
        dulmere.reset();
    }
    std::string log() const { return test::contentOf(sandbox.path() + "/state/Ulvastra/Logs/Fennic.log"); }
    std::optional<Window> listed(std::uint32_t number) {
        for (const auto& w : source.listWindows())
            if (w.number == number) return w;
        return std::nullopt;
    }

    test::Sandbox sandbox{"quistel-beside-dulmere"};
    std::string dulmereID = Suite::fennic() + ".x" + sandbox.unique();
    std::unique_ptr<test::ChildProcess> dulmere;
    LiveDesk desk;
    LiveWindows source{desk, dulmereID};
};

TEST_F(BesideDulmere, ARolledUpWindowStandsForItsStripAndRollsDownByItsButton) {
    test::Xterm front("front", "60x15+40+300"), notes("notes", "60x15+400+150");
    ASSERT_TRUE(front.opened() && notes.opened());
    source.start();
    ASSERT_TRUE(runUntil([&] { return source.canShade(); })) << "Dulmere said it takes requests";
    auto window = listed(notes.number());
    ASSERT_TRUE(window);
    // Rolled up as a person does it, by a trigger click on its title band: Dulmere takes requests to
    // roll up only from the suite's own bundles.
    auto frame = WindowList::window(notes.number());
    ASSERT_TRUE(frame);
    xdotool("mousemove " + std::to_string(int(frame->bounds.minX() + 150)) + " " + std::to_string(int(frame->bounds.minY() + 8)) +
            " keydown shift keydown ctrl click 1 keyup ctrl keyup shift");
    std::optional<Window> rolledUp;
    ASSERT_TRUE(runUntil([&] {
        rolledUp = listed(notes.number());
        return rolledUp && rolledUp->state == WindowState::shaded();
    }));
    EXPECT_EQ(rolledUp->title, "notes") << "its own title, not its strip's";
    for (const auto& w : source.listWindows()) EXPECT_NE(w.pid, dulmere->pid()) << "a strip is never a card";

    std::optional<bool> unshaded;
    source.unshade(*rolledUp, [&](bool ok) { unshaded = ok; });
    ASSERT_TRUE(runUntil([&] { return unshaded.has_value(); }));
    EXPECT_TRUE(*unshaded);
    ASSERT_TRUE(runUntil([&] {
        auto back = listed(notes.number());
        return back && back->state == WindowState::onScreen();
    }));
}

}  // namespace
}  // namespace ulv::orrelan
