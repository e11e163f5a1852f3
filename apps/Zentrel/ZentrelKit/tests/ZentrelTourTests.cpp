// The tour's steps: the keys in use on the keys step, the calculator named on the launcher step.
#include "ZentrelKit/Tour/ZentrelTour.h"
#include "ZentrelKit/Settings/Settings.h"

#include "CommonCore/State/MemoryStore.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

TEST(ZentrelTourSteps, TheKeysStepShowsTheKeysInUseAndTheLauncherStepNamesTheCalculator) {
    MemoryStore store;
    Settings settings(store);
    auto steps = ZentrelTour::steps(settings, "Calculator");
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(std::get<TourStep::Hello>(steps[0].value()).title, "Meet Brellide");
    const auto& held = std::get<TourStep::Keys>(steps[4].value());
    EXPECT_EQ(held.modifiers, 11);
    EXPECT_EQ(held.title, "Hold these keys and move the pointer");
    EXPECT_EQ(std::get<TourStep::Point>(steps[5].value()).title, "Type Calculator and press Return");
    ASSERT_EQ(settings.useShortcut(SuiteKeys::Keys(3, 11, "B")), std::nullopt);
    steps = ZentrelTour::steps(settings, "Test Calculator");
    EXPECT_EQ(std::get<TourStep::Keys>(steps[4].value()).title, "Press Ctrl+Alt+B, keep holding Ctrl+Alt and move the pointer");
    EXPECT_EQ(std::get<TourStep::Point>(steps[5].value()).line, "Test Calculator will open in the box you drew.");
    EXPECT_EQ(std::get<TourStep::Done>(steps[6].value()).line,
              "Change key combinations in Settings. For tips, click Learn More\u2026 in Ulvastra.");
}

}  // namespace
}  // namespace ulv::zentrel
