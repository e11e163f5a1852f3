// The hub restart rule: an unannounced end is restarted, but not while leaving or too soon again.
#include "CommonCore/Suite/HubRestart.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(HubRestart, RestartsOnlyAnUnannouncedEndOutsideTheQuietMinute) {
    const Uptime ended{800'000'000};
    const Uptime now = ended.adding(HubRestart::noticeGrace);
    struct Row {
        const char* what;
        std::optional<double> saidQuitting;  // seconds from `ended`
        bool leaving;
        std::optional<double> lastRestart;   // seconds before `now`
        bool restarts;
    };
    const Row table[] = {
        {"no notice and no earlier restart", std::nullopt, false, std::nullopt, true},
        {"notice exactly 30 s before the end", -30, false, std::nullopt, false},
        {"notice 31 s before the end", -31, false, std::nullopt, true},
        {"notice after the end was seen", 0.5, false, std::nullopt, false},
        {"notice at the end", 0, false, std::nullopt, false},
        {"last restart exactly 60 s ago", std::nullopt, false, 60, true},
        {"last restart 59.9 s ago", std::nullopt, false, 59.9, false},
        {"old notice, last restart 59.9 s ago", -31, false, 59.9, false},
        {"leaving with no notice", std::nullopt, true, std::nullopt, false},
        {"leaving, old notice, long after a restart", -3600, true, 3600, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        std::optional<Uptime> said = row.saidQuitting ? std::optional(ended.adding(*row.saidQuitting)) : std::nullopt;
        std::optional<Uptime> last = row.lastRestart ? std::optional(now.adding(-*row.lastRestart)) : std::nullopt;
        EXPECT_EQ(HubRestart::restarts(said, ended, row.leaving, last, now), row.restarts);
    }
}

}  // namespace
}  // namespace ulv
