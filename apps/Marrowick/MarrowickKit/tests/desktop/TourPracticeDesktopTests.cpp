// The practice window on a private desktop: a tool's tour, run from a suite app's bundle, asks the hub
// over the session bus and gets the window's number; the window closes when the tool ends; a program
// outside the suite's bundles is refused.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/WindowList.h"
#include "MarrowickKit/HubTour/TourPractice.h"
#include "Platform/Notices/BusName.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace ulv::marrowick {
namespace {

using test::runUntil;

class PracticeDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
        // A tour asks only a hub that runs: this process holds the hub's name on its private bus.
        ASSERT_TRUE(BusName::claim(Suite::hub()));
        practice_.listen();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& line : said_) std::cerr << line << "\n";
    }

    std::unique_ptr<test::ChildProcess> tool(const std::string& executable) {
        return std::make_unique<test::ChildProcess>(std::vector<std::string>{executable}, sandbox_.childEnvironment());
    }

    // The asking tool runs under Dulmere's own identifier.
    test::SuiteTurn turn_;
    test::Sandbox sandbox_{"tour-practice"};
    std::vector<std::string> said_;
    TourPractice practice_{[this] {
                               auto seams = TourPractice::Seams::live();
                               seams.say = [this](const LogMessage& message) { said_.push_back(message.text()); };
                               return seams;
                           }(),
                           Suite::hub()};
};

TEST_F(PracticeDesktop, AToolsTourAsksForThePracticeWindowGetsItsNumberAndItsEndClosesIt) {
    const std::string executable = test::TemporaryBundle::make(
        sandbox_.path(), "Dulmere", "Fennic", ULV_PRACTICE_ASKING_PROBE,
        test::TemporaryBundle::suiteAppInfo(Suite::identifier(Suite::App::fennic, Suite::Flavor::development), "Dulmere", "Fennic"));
    auto asking = tool(executable);
    // The hub's side runs on this process's main loop while the tool's answer is awaited.
    ASSERT_TRUE(asking->waitFor("practice ", 20, [] { test::runPending(); })) << "no answer reached the tour";
    std::optional<std::string> line;
    for (const auto& said : asking->lines())
        if (said.rfind("practice ", 0) == 0) line = said;
    ASSERT_TRUE(line);
    ASSERT_TRUE(practice_.window());
    const auto number = static_cast<std::uint32_t>(std::stoul(line->substr(9)));
    EXPECT_EQ(number, TourPractice::numberOf(*practice_.window())) << "the answer is the window's X id";
    EXPECT_EQ(practice_.owner(), asking->pid());
    EXPECT_TRUE(runUntil([&] {
        const auto listed = WindowList::window(number);
        return listed && listed->isOnScreen;
    })) << "the practice window is on screen";
    // A window to practise on is closed or resized, never minimized or maximized, and it comes to the front.
    // (Openbox draws no button the hints leave out, but keeps its own minimize and maximize commands.)
    std::vector<std::uint32_t> hints;
    ASSERT_TRUE(runUntil([&] {
        hints = test::XTools::numbers(number, "_MOTIF_WM_HINTS");
        return hints.size() >= 3;
    }));
    constexpr std::uint32_t minimize = 0x8, maximize = 0x10;                // functions
    constexpr std::uint32_t minimizeButton = 0x20, maximizeButton = 0x40;  // decorations
    EXPECT_FALSE(test::XTools::motifOffers(hints[1], minimize));
    EXPECT_FALSE(test::XTools::motifOffers(hints[1], maximize));
    EXPECT_FALSE(test::XTools::motifOffers(hints[2], minimizeButton));
    EXPECT_FALSE(test::XTools::motifOffers(hints[2], maximizeButton));
    EXPECT_TRUE(runUntil([&] { return test::XTools::activeWindow() == number; })) << "it comes to the front";

    asking->kill();
    EXPECT_TRUE(runUntil([&] { return !practice_.window(); })) << "the tool's end closes it";
    EXPECT_FALSE(practice_.owner());
}

TEST_F(PracticeDesktop, AProgramOutsideTheSuitesBundlesGetsNoPracticeWindow) {
    auto asking = tool(ULV_PRACTICE_ASKING_PROBE);
    EXPECT_TRUE(runUntil([&] {
        return std::any_of(said_.begin(), said_.end(),
                           [](const std::string& line) { return line.rfind("tour: practice window refused for pid ", 0) == 0; });
    }));
    EXPECT_FALSE(practice_.window());
}

}  // namespace
}  // namespace ulv::marrowick
