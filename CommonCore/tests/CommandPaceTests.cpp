// The command pace: paced words said again too soon are dropped, others always pass.
#include "CommonCore/Protocol/CommandPace.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using ControlProtocol::Command;

struct Said {
    Command command;
    double at;  // seconds after the start
    bool acted;
};

struct PaceCase {
    std::string name;
    std::vector<Said> said;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class CommandPaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(CommandPaceTest, ActsOncePerInterval) {
    const Uptime start = Uptime{800'000'000};
    CommandPace pace;
    for (const Said& said : GetParam().said) {
        SCOPED_TRACE(std::string{ControlProtocol::rawValue(said.command)} + " at " + std::to_string(said.at));
        EXPECT_EQ(pace.mayAct(said.command, start.adding(said.at)), said.acted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandPaceTest,
    testing::Values(
        PaceCase{"TourAgainAfterOneSecondIsDroppedAfterTwoIsActedOn",
                 {{Command::tour, 0, true}, {Command::tour, 1, false}, {Command::tour, 2, true}}},
        PaceCase{"GatherJustBeforeItsSecondIsDropped", {{Command::gather, 0, true}, {Command::gather, 0.999, false}}},
        PaceCase{"EachPacedCommandKeepsItsOwnMoment",
                 {{Command::askAccess, 0, true}, {Command::askScreenRecording, 1, true}, {Command::askAccess, 19.9, false},
                  {Command::askScreenRecording, 20.9, false}, {Command::askAccess, 20, true}}},
        PaceCase{"DroppedCommandsDoNotMoveTheMoment",
                 {{Command::tour, 0, true}, {Command::tour, 1.5, false}, {Command::tour, 1.9, false}, {Command::tour, 2, true},
                  {Command::tour, 3.9, false}, {Command::tour, 4, true}}},
        PaceCase{"UnpacedCommandsAlwaysPass",
                 {{Command::enable, 0, true}, {Command::enable, 0, true}, {Command::setKeys, 0.1, true},
                  {Command::menu, 0.1, true}}},
        PaceCase{"AClockSetBackDoesNotBlockAndRestartsThePace",
                 {{Command::askAccess, 0, true}, {Command::askAccess, -3600, true}, {Command::askAccess, -3590, false},
                  {Command::askAccess, -3580, true}}},
        PaceCase{"TheSameMomentAgainIsDropped", {{Command::gather, 5, true}, {Command::gather, 5, false}}}),
    [](const testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST(CommandPace, UnpacedCommandsLeaveNoMoment) {
    CommandPace pace;
    EXPECT_TRUE(pace.mayAct(Command::enable, Uptime{0}));
    EXPECT_TRUE(pace.lastActed.empty());
    EXPECT_TRUE(pace.mayAct(Command::tour, Uptime{3}));
    EXPECT_EQ(pace.lastActed, (std::map<Command, Uptime>{{Command::tour, Uptime{3}}}));
}

}  // namespace
}  // namespace ulv
