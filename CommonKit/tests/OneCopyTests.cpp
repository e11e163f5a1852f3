// Which copy gives way to which, the words of the other-flavor alert, and the launch line.
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/OneCopy.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using OneCopy::RunningCopy;

struct GiveWayCase {
    const char* what;
    std::vector<RunningCopy> copies;
    RunningCopy mine;
    std::optional<std::int32_t> except;
    bool toSameApp;
    bool toOtherFlavor;
};

void PrintTo(const GiveWayCase& c, std::ostream* os) { *os << c.what; }

class GivingWay : public testing::TestWithParam<GiveWayCase> {};

TEST_P(GivingWay, theLaterCopyGivesWay) {
    const auto& c = GetParam();
    EXPECT_EQ(OneCopy::givesWayToSameApp(c.copies, c.mine, c.except), c.toSameApp);
    EXPECT_EQ(OneCopy::givesWayToOtherFlavor(c.copies, c.mine, c.except), c.toOtherFlavor);
}

const Date early{100};
const Date late{200};

INSTANTIATE_TEST_SUITE_P(
    Cases, GivingWay,
    testing::Values(
        GiveWayCase{"no other copy", {}, {late, 50}, std::nullopt, false, false},
        GiveWayCase{"an earlier copy", {{early, 90}}, {late, 50}, std::nullopt, true, true},
        GiveWayCase{"a later copy", {{late, 40}}, {early, 50}, std::nullopt, false, false},
        GiveWayCase{"equal dates: the smaller pid stays", {{early, 40}}, {early, 50}, std::nullopt, true, true},
        GiveWayCase{"equal dates: the larger pid quits", {{early, 60}}, {early, 50}, std::nullopt, false, false},
        GiveWayCase{"a missing date: pids decide", {{std::nullopt, 40}}, {late, 50}, std::nullopt, true, true},
        GiveWayCase{"a missing own date: pids decide", {{early, 60}}, {std::nullopt, 50}, std::nullopt, false, false},
        GiveWayCase{"the excepted copy is ignored although earlier", {{early, 90}}, {late, 50}, 90, false, false},
        GiveWayCase{"the excepted copy among others", {{early, 90}, {early, 91}}, {late, 50}, 90, true, true},
        GiveWayCase{"this process listed is not another copy of itself", {{early, 50}}, {late, 50}, std::nullopt,
                    false, true}));

struct BeforeCase {
    std::optional<Date> a;
    std::int32_t pidA;
    std::optional<Date> b;
    std::int32_t pidB;
    bool before;
};

class StartedBefore : public testing::TestWithParam<BeforeCase> {};

TEST_P(StartedBefore, datesDecideThenProcessIds) {
    const auto& c = GetParam();
    EXPECT_EQ(OneCopy::startedBefore(c.a, c.pidA, c.b, c.pidB), c.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartedBefore,
                         testing::Values(BeforeCase{early, 9, late, 1, true}, BeforeCase{late, 1, early, 9, false},
                                         BeforeCase{early, 1, early, 9, true}, BeforeCase{early, 9, early, 1, false},
                                         BeforeCase{std::nullopt, 1, early, 9, true},
                                         BeforeCase{early, 9, std::nullopt, 1, false},
                                         BeforeCase{std::nullopt, 3, std::nullopt, 3, false}));

TEST(OtherFlavorWords, nameTheOtherCopy) {
    EXPECT_EQ(OneCopy::otherFlavorWords("Dulmere", true),
              (OneCopy::AlertWords{"Dulmere is already running.",
                                   "The installed copy of Dulmere is running. Both copies share data, so only one can "
                                   "run at a time. Quit the installed copy, then reopen this one."}));
    EXPECT_EQ(OneCopy::otherFlavorWords("Quistel", false).text,
              "The development build of Quistel is running. Both copies share data, so only one can run at a time. "
              "Quit the development build, then reopen this one.");
}

struct LineCase {
    std::optional<bool> accessibility;
    std::string extra;
    bool ownIcon;
    std::string line;
};

class LaunchLine : public testing::TestWithParam<LineCase> {};

TEST_P(LaunchLine, joinsItsPartsWithBlanks) {
    const auto& c = GetParam();
    EXPECT_EQ(Launched::lineFor("1.4 (12) abc123", c.accessibility, c.extra, c.ownIcon), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchLine,
                         testing::Values(LineCase{std::nullopt, "", false, "launched: 1.4 (12) abc123 ownIcon=false"},
                                         LineCase{true, "", true, "launched: 1.4 (12) abc123 accessibility=true ownIcon=true"},
                                         LineCase{false, "features=shading,keys", false,
                                                  "launched: 1.4 (12) abc123 accessibility=false features=shading,keys ownIcon=false"}));

}  // namespace
}  // namespace ulv
