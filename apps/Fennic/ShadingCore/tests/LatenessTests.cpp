// When the click watcher says a press came late: measured for the tests, warned about at most once
// in ten seconds, and never for stamps that cannot be a wait.
#include "ShadingCore/Click/Lateness.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulv {
namespace {

using Lines = Lateness::Lines;

struct Press {
    const char* name;
    std::optional<double> happened;  // uptime seconds
    double now;
    bool measuring;
    Lines lines;
};

// One watcher run meets the presses in this order; each row's lines depend on the rows before it.
TEST(Lateness, SlowPressesAreToldOnceInTenSecondsAndClockMismatchesNever) {
    // Times are binary fractions, so that the milliseconds come out exact.
    const std::vector<Press> presses = {
        {"on time", 1000.0, 1000.0625, false, {}},
        {"on time, measured", 1000.0, 1000.0625, true, {62, std::nullopt}},
        {"125 ms late: told", 1100.0, 1100.125, false, {std::nullopt, 125}},
        {"late again 5 s later: quiet", 1105.0, 1105.25, true, {250, std::nullopt}},
        {"late again 10 s after the warning: still quiet", 1109.875, 1110.125, false, {}},
        {"late 11 s after the warning: told", 1110.875, 1111.125, false, {std::nullopt, 250}},
        {"30 s or more is a clock mismatch", 1100.0, 1130.0, true, {}},
        {"a stamp after now", 1200.5, 1200.0, true, {}},
        {"no stamp", std::nullopt, 1300.0, true, {}},
        {"a zero stamp", 0.0, 1300.0, true, {}},
        {"29.75 s late, 19 s after the last warning: told", 1100.5, 1130.25, true, {29750, 29750}},
    };
    Lateness lateness;
    for (const auto& p : presses) {
        const auto happened = p.happened ? std::optional<Uptime>(Uptime{*p.happened}) : std::nullopt;
        EXPECT_EQ(lateness.check(happened, Uptime{p.now}, p.measuring), p.lines) << p.name;
    }
}

TEST(Lateness, TheFirstSlowPressOfARunIsAlwaysTold) {
    Lateness lateness;
    EXPECT_EQ(lateness.check(Uptime{1.0}, Uptime{1.5}, false).slow, 500);
}

}  // namespace
}  // namespace ulv
