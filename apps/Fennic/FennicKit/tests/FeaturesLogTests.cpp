// The feature set's sentences: the launch line's features, switching, the hub's keys and recording.
#include "FennicKit/App/FeaturesLog.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using FeaturesLog::FeatureState;

TEST(FeaturesLog, TheLaunchLineListsEachFeatureOnOrOffAndStandingDown) {
    struct Case {
        std::vector<FeatureState> all;
        std::string text;
    };
    const Case cases[] = {
        {{{"Shading", true, false}}, "features=Shading on"},
        {{{"Shading", true, true}}, "features=Shading on (standing down)"},
        {{{"Shading", false, true}}, "features=Shading off (standing down)"},
        {{{"Shading", false, false}, {"Wheel", true, false}}, "features=Shading off, Wheel on"},
        {{}, "features="},
    };
    for (const auto& c : cases) EXPECT_EQ(FeaturesLog::features(c.all), c.text);
}

TEST(FeaturesLog, SwitchingHubKeysAndRecordingAreOneSentenceEach) {
    EXPECT_EQ(FeaturesLog::switched("Shading", false), "Shading stands down: Fennic is switched off");
    EXPECT_EQ(FeaturesLog::switched("Shading", true), "Shading takes up again");
    const SuiteKeys::Entry entry("com.quembly.fennic", "Shading.shortcut", SuiteKeys::Kind::shortcut,
                                 SuiteKeys::control | SuiteKeys::option, 13, "W", "Roll the active window up or down",
                                 true, true);
    EXPECT_EQ(FeaturesLog::keysAsked(entry, std::nullopt), "Ulvastra asked for Shading.shortcut to be Ctrl+Alt+W: set");
    EXPECT_EQ(FeaturesLog::keysAsked(entry, std::string("These keys are taken.")),
              "Ulvastra asked for Shading.shortcut to be Ctrl+Alt+W: refused: These keys are taken.");
    EXPECT_EQ(FeaturesLog::recording(true), "keys are being recorded: every feature's keys stand down");
    EXPECT_EQ(FeaturesLog::recording(false), "keys recorded: every feature's keys are back");
    EXPECT_EQ(FeaturesLog::watching("Shading"), "Shading is watching");
}

}  // namespace
}  // namespace ulv
