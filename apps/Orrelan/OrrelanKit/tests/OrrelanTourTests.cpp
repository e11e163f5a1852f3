// The tour's steps: the greeting, the shortcut to press as it is set now, waiting for a window to be
// chosen on the wheel, and the closing card.
#include "OrrelanKit/Tour/OrrelanTour.h"

#include "CommonCore/State/MemoryStore.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

TEST(OrrelanTour, ThePressStepNamesTheShortcutAndWaitsForAWindowToBeChosen) {
    MemoryStore store({{"shortcutKeyCode", Plist(std::int64_t(96))},
                       {"shortcutModifiers", Plist(std::int64_t(3))},
                       {"shortcutLabel", Plist(std::string("F5"))}});
    Settings settings(store);
    for (const auto& [shortcut, title] : {std::pair{Shortcut::standard(), "Press Alt+Tab."}, std::pair{settings.shortcut(), "Press Ctrl+Alt+F5."}}) {
        const auto steps = OrrelanTour::steps(shortcut);
        ASSERT_EQ(steps.size(), 3u);
        const auto& hello = std::get<TourStep::Hello>(steps[0].value());
        EXPECT_EQ(hello.title, "Meet Quistel");
        EXPECT_EQ(hello.line, "Turn the wheel to find a window on this desktop.");
        const auto& press = std::get<TourStep::Point>(steps[1].value());
        EXPECT_EQ(press.title, title);
        EXPECT_EQ(press.at, "") << "nothing to point at";
        EXPECT_EQ(press.until, std::optional<std::string>("focused")) << "only choosing a window moves on";
        const auto& done = std::get<TourStep::Done>(steps[2].value());
        EXPECT_EQ(done.title, "Quistel is ready");
        EXPECT_EQ(done.line, "Choose your own shortcut in Settings.");
    }
}

}  // namespace
}  // namespace ulv::orrelan
