// The hang check: pings on time, hangs from slow answers, one still-waiting report, starved pings.
#include "CommonCore/Crash/HangCheck.h"

#include <gtest/gtest.h>

#include <variant>

namespace ulv {

void PrintTo(const HangCheck::Tick& tick, std::ostream* os) {
    *os << "Tick{kind " << static_cast<int>(tick.kind) << ", id " << tick.id << ", sent " << tick.sent.seconds << "}";
}
void PrintTo(const HangCheck::Hang& hang, std::ostream* os) {
    *os << "Hang{" << hang.seconds << " s since " << hang.since.seconds << (hang.saidAlready ? ", said" : "")
        << (hang.quitting ? ", quitting" : "") << "}";
}

namespace {

using Tick = HangCheck::Tick;
using Hang = HangCheck::Hang;

struct TickStep {
    Uptime now;
    double late;
    Tick expected;
};
struct AnswerStep {
    std::int64_t id;
    Uptime ran;
    std::optional<Hang> expected;
};
struct QuitStep {
    Uptime now;
    std::optional<Hang> expected;
};
struct PauseStep {};
struct ResumeStep {};
using Step = std::variant<TickStep, AnswerStep, QuitStep, PauseStep, ResumeStep>;

struct HangCase {
    std::string name;
    std::vector<Step> steps;
};

void PrintTo(const HangCase& c, std::ostream* os) { *os << c.name; }

class HangCheckTest : public testing::TestWithParam<HangCase> {};

TEST_P(HangCheckTest, FollowsTheScript) {
    HangCheck check;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (auto* t = std::get_if<TickStep>(&step)) {
            EXPECT_EQ(check.tick(t->now, t->late), t->expected);
        } else if (auto* a = std::get_if<AnswerStep>(&step)) {
            EXPECT_EQ(check.answered(a->id, a->ran), a->expected);
        } else if (auto* q = std::get_if<QuitStep>(&step)) {
            EXPECT_EQ(check.quit(q->now), q->expected);
        } else if (std::holds_alternative<PauseStep>(step)) {
            check.pause();
        } else {
            check.resume();
        }
    }
}

const Tick nothing = Tick::nothing();

INSTANTIATE_TEST_SUITE_P(
    Cases, HangCheckTest,
    testing::Values(
        HangCase{"ATickExactlyOneSecondLateStillSends", {TickStep{100, 1, Tick::send(1)}}},
        HangCase{"ALateTickSendsNothing", {TickStep{100, 1.01, nothing}, TickStep{101, 0, Tick::send(1)}}},
        HangCase{"AnAnswerWithinTheThresholdIsNoHang",
                 {TickStep{100, 0, Tick::send(1)}, AnswerStep{1, 101.99, std::nullopt}, TickStep{102, 0, Tick::send(2)}}},
        HangCase{"AnAnswerExactlyAtTheThresholdIsAHang",
                 {TickStep{100, 0, Tick::send(1)}, AnswerStep{1, 102, Hang{2, 100, false, false}}}},
        HangCase{"StillWaitingIsSaidOnceAtTheFirstTickAfterTheLongWait",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{105, 0, nothing}, TickStep{109.5, 0, nothing},
                  TickStep{110.5, 0, Tick::stillWaiting(Uptime{100})}, TickStep{111, 0, nothing}, TickStep{130, 0, nothing}}},
        HangCase{"StillWaitingExactlyAtTheLongWait", {TickStep{100, 0, Tick::send(1)}, TickStep{110, 0, Tick::stillWaiting(Uptime{100})}}},
        HangCase{"ASaidPingAnsweredLaterIsAHangSaidAlready",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{110, 0, Tick::stillWaiting(Uptime{100})},
                  AnswerStep{1, 112, Hang{12, 100, true, false}}}},
        HangCase{"ALateTickWhileOpenExactlyOneSecondLeavesThePingAlone",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{101, 1, nothing}, AnswerStep{1, 103, Hang{3, 100, false, false}}}},
        HangCase{"AStarvedPingGivesNoReportAndNoHang",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{101, 1.01, nothing}, TickStep{111, 0, nothing},
                  AnswerStep{1, 130, std::nullopt}, TickStep{131, 0, Tick::send(2)}}},
        HangCase{"AStaleAnswerLeavesTheOpenPingOpen",
                 {TickStep{100, 0, Tick::send(1)}, PauseStep{}, TickStep{101, 0, nothing}, ResumeStep{},
                  TickStep{102, 0, Tick::send(2)}, AnswerStep{1, 105, std::nullopt}, AnswerStep{2, 105, Hang{3, 102, false, false}}}},
        HangCase{"AnAnswerWithNoOpenPingIsNothing", {AnswerStep{1, 5, std::nullopt}, TickStep{6, 0, Tick::send(1)}}},
        HangCase{"QuitWithAnOpenSlowPingIsAHangAndStopsTicks",
                 {TickStep{100, 0, Tick::send(1)}, QuitStep{105, Hang{5, 100, false, true}}, TickStep{106, 0, nothing},
                  AnswerStep{1, 107, std::nullopt}}},
        HangCase{"QuitBeforeTheThresholdIsNoHang", {TickStep{100, 0, Tick::send(1)}, QuitStep{101.5, std::nullopt}}},
        HangCase{"QuitWithAStarvedPingIsNoHang",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{102, 3, nothing}, QuitStep{120, std::nullopt}}},
        HangCase{"QuitAfterStillWaitingCarriesTheReport",
                 {TickStep{100, 0, Tick::send(1)}, TickStep{110, 0, Tick::stillWaiting(Uptime{100})},
                  QuitStep{115, Hang{15, 100, true, true}}}},
        HangCase{"PingNumbersAreNeverReused",
                 {TickStep{1, 0, Tick::send(1)}, AnswerStep{1, 1.1, std::nullopt}, TickStep{2, 0, Tick::send(2)}, PauseStep{},
                  ResumeStep{}, TickStep{3, 0, Tick::send(3)}}}),
    [](const testing::TestParamInfo<HangCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ulv
