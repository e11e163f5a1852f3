// Which steps the tour shows for the triggers as they are, and their texts.
#include "FennicKit/Tour/FennicTour.h"

#include "CommonKit/Ui/Tour/TourPlayer.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace ulv {
namespace {

std::vector<std::string> kinds(const std::vector<TourStep>& steps) {
    std::vector<std::string> out;
    for (const TourStep& step : steps)
        out.push_back(std::visit(
            [](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, TourStep::Hello>) return "hello";
                if constexpr (std::is_same_v<V, TourStep::Point>) return "point " + v.at + " until " + v.until.value_or("");
                if constexpr (std::is_same_v<V, TourStep::Keys>) return "keys";
                if constexpr (std::is_same_v<V, TourStep::Run>) return "run " + v.action;
                if constexpr (std::is_same_v<V, TourStep::Done>) return "done";
                if constexpr (std::is_same_v<V, TourStep::PracticeWindow>) return "practice window";
                return "";
            },
            step.value()));
    return out;
}

struct StepCase {
    const char* name;
    bool active;
    std::optional<std::string> rollUp;
    std::vector<std::string> kinds;
};

TEST(FennicTour, TheRollingStepsShowOnlyWhileTheFeatureIsActiveAndCanRollThePracticeWindowUp) {
    const std::string practice = std::string("point ") + TourPlayer::practiceWindow + " until shaded";
    const std::vector<std::string> all = {"hello", "run ask-accessibility", "point  until accessibility-given",
                                          "practice window", practice, "point strip until unshaded", "done"};
    const std::vector<std::string> without = {"hello", "run ask-accessibility", "point  until accessibility-given",
                                              "practice window", "done"};
    const std::vector<StepCase> cases = {
        {"active, with a click", true, "Ctrl+Shift+click the title bar", all},
        {"active, with the shortcut alone", true, "Click the practice window, then press Ctrl+Shift+W", all},
        {"active, with neither", true, std::nullopt, without},
        {"the app switched off", false, "Ctrl+Shift+click the title bar", without},
    };
    for (const auto& c : cases) EXPECT_EQ(kinds(FennicTour::steps(c.active, c.rollUp)), c.kinds) << c.name;
}

TEST(FennicTour, TheStepsSayTheAppsNameAndTheTriggerOfTheRollUp) {
    const auto steps = FennicTour::steps(true, "Ctrl+Shift+click the title bar");
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(std::get<TourStep::Hello>(steps[0].value()),
              (TourStep::Hello{"Meet Dulmere", "Roll a window up. Keep its title in sight and the space below it clear.",
                               "Show Me", false}));
    EXPECT_EQ(std::get<TourStep::Point>(steps[2].value()).title, "Allow window control");
    EXPECT_EQ(std::get<TourStep::Point>(steps[2].value()).line,
              "Dulmere needs permission to move windows. Choose Open the desktop's settings if prompted, then turn on Dulmere "
              "in the desktop's settings.");
    EXPECT_EQ(std::get<TourStep::Point>(steps[4].value()).title, "Ctrl+Shift+click the title bar");
    EXPECT_EQ(std::get<TourStep::Point>(steps[4].value()).line, "The window will roll up into a slim bar.");
    EXPECT_EQ(std::get<TourStep::Point>(steps[5].value()),
              (TourStep::Point{"strip", "Double-click the bar to roll the window down",
                               "You can also click the chevron. The window opens wherever the bar is.", "unshaded"}));
    EXPECT_EQ(std::get<TourStep::Done>(steps[6].value()),
              (TourStep::Done{"Dulmere is ready",
                              "Change key combinations in Settings. For tips, click Learn More\u2026 in Ulvastra."}));
}

}  // namespace
}  // namespace ulv
