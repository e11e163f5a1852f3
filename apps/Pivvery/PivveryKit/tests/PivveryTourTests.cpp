// The tour's steps and the switches it turns on for the walk and gives back after it.
#include "PivveryKit/Tour/PivveryTour.h"

#include "CommonCore/State/MemoryStore.h"

#include <gtest/gtest.h>

namespace ulv::pivvery {
namespace {

struct SwitchesCase {
    const char* what;
    std::vector<TourOutcome> ends;  // the tour switched on before each end
    TourSwitches::Before after;
    bool remembered;
};

void PrintTo(const SwitchesCase& c, std::ostream* os) { *os << c.what; }

class Switches : public testing::TestWithParam<SwitchesCase> {};

TEST_P(Switches, TheTourSwitchesTheFeatureOnAndGivesTheFirstSwitchesBackWhenItEnds) {
    MemoryStore store({{"enabled", Plist(false)}, {"highlightOn", Plist(true)}, {"clicksOn", Plist(false)}});
    Settings settings(store);
    int changes = 0;
    settings.onChange = [&] { ++changes; };
    TourSwitches switches;
    for (TourOutcome end : GetParam().ends) {
        switches.switchOn(settings);
        EXPECT_TRUE(settings.enabled() && settings.highlightOn() && settings.clicksOn());
        switches.restore(end, settings);
    }
    EXPECT_EQ((TourSwitches::Before{settings.enabled(), settings.highlightOn(), settings.clicksOn()}), GetParam().after);
    EXPECT_EQ(switches.before().has_value(), GetParam().remembered);
    EXPECT_EQ(store.boolean("enabled", true), GetParam().after.enabled) << "stored";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    testing::Values(SwitchesCase{"done", {TourOutcome::done}, {false, true, false}, false},
                    SwitchesCase{"skipped", {TourOutcome::skipped}, {false, true, false}, false},
                    SwitchesCase{"later", {TourOutcome::later}, {true, true, true}, true},
                    SwitchesCase{"later, then done", {TourOutcome::later, TourOutcome::done}, {false, true, false}, false}));

TEST(PivveryTour, TheMoveStepSaysItFadesOnlyWhenItDoes) {
    const auto line = [](bool fades) {
        const TourStep step = PivveryTour::steps(fades)[2];
        return std::get<TourStep::Point>(step.value()).line;
    };
    EXPECT_EQ(line(true), "The highlight tracks the pointer. It fades after a pause when the pointer stops.");
    EXPECT_EQ(line(false), "The highlight tracks the pointer.");
    EXPECT_EQ(std::get<TourStep::Hello>(PivveryTour::steps(true)[0].value()).title, "Meet Ostravel");
}

}  // namespace
}  // namespace ulv::pivvery
