// The apps that are on, how an app went, whether a crash report tells of it, and restarts.
#include "MarrowickCore/Goings/AppsOn.h"
#include "MarrowickCore/Goings/CrashNotice.h"
#include "MarrowickCore/Goings/CrashRestart.h"
#include "MarrowickCore/Goings/Going.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Strings = std::vector<std::string>;
using Ids = std::set<std::string>;

TEST(AppsOn, SavedJoinedWithRunning) {
    EXPECT_EQ(AppsOn::make(std::nullopt, {"a"}).ids, (Ids{"a"}));
    EXPECT_EQ(AppsOn::make(Strings{"a", "a", "b"}, {"c"}).ids, (Ids{"a", "b", "c"}));
    EXPECT_EQ(AppsOn::make(Strings{}, {}).ids, Ids{});
    EXPECT_EQ(AppsOn::make(Strings{"a", "b"}, {}).toLaunch({"a", "x"}), (Ids{"b"}));
}

TEST(AppsOn, ChangesThatChangeNothingLeaveItEqual) {
    const auto before = AppsOn::make(Strings{"b", "a"}, {});
    auto after = before;
    after.started("a");
    after.quit("z");
    EXPECT_EQ(after, before);
    after.quit("a");
    EXPECT_NE(after, before);
    EXPECT_EQ(before.saved(), (Strings{"a", "b"}));
}

TEST(Going, WholeTable) {
    struct Row {
        bool askedByHub;
        std::optional<bool> saidNotTheUsers;
        bool saysWhenItQuits;
        bool leaving;
        Going going;
    };
    std::vector<Row> table;
    for (std::optional<bool> said : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)})
        for (bool says : {true, false}) {
            table.push_back({true, said, says, false, Going::off});
            table.push_back({true, said, says, true, Going::asTheMacShutsDown});
            table.push_back({false, true, says, false, Going::quitForTheSuite});
            table.push_back({false, true, says, true, Going::quitForTheSuite});
            table.push_back({false, false, says, false, Going::off});
            table.push_back({false, false, says, true, Going::asTheMacShutsDown});
        }
    table.push_back({false, std::nullopt, true, false, Going::ended});
    table.push_back({false, std::nullopt, true, true, Going::asTheMacShutsDown});
    table.push_back({false, std::nullopt, false, false, Going::off});
    table.push_back({false, std::nullopt, false, true, Going::asTheMacShutsDown});
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "asked " << row.askedByHub << " said "
                                        << (row.saidNotTheUsers ? int(*row.saidNotTheUsers) : -1) << " says "
                                        << row.saysWhenItQuits << " leaving " << row.leaving);
        EXPECT_EQ(decideGoing(row.askedByHub, row.saidNotTheUsers, row.saysWhenItQuits, row.leaving), row.going);
    }
}

CrashReport report(std::optional<std::int32_t> pid, std::optional<Date> at) {
    CrashReport r;
    r.file = "Fennic-2026-12-27-010000.ips";
    r.appName = "Fennic";
    r.bugType = "309";
    r.bundleID = "com.quembly.fennic.dev";
    r.bundle = "Dulmere.app";
    r.pid = pid;
    r.crashedAt = at;
    return r;
}

TEST(CrashNotice, CrashTimeWithinSixtySecondsBeforeAndFiveAfter) {
    const Date went{800000000};
    const std::pair<double, bool> table[] = {
        {0, true}, {-60, true}, {5, true}, {-60.001, false}, {5.001, false}, {-30, true}, {120, false},
    };
    for (const auto& [offset, matches] : table) {
        EXPECT_EQ(CrashNotice::isCrash(report(4242, went.adding(offset)), "Fennic", "com.quembly.fennic.dev",
                                       "Dulmere.app", 4242, went),
                  matches)
            << offset;
    }
}

TEST(CrashNotice, ProcessIdentifierMustBeThereAndMatch) {
    const Date went{800000000};
    EXPECT_TRUE(CrashNotice::isCrash(report(4242, std::nullopt), "Fennic", "com.quembly.fennic.dev", "Dulmere.app",
                                     4242, went));
    EXPECT_FALSE(CrashNotice::isCrash(report(std::nullopt, went), "Fennic", "com.quembly.fennic.dev", "Dulmere.app",
                                      4242, went));
    EXPECT_FALSE(CrashNotice::isCrash(report(4243, went), "Fennic", "com.quembly.fennic.dev", "Dulmere.app", 4242, went));
    EXPECT_FALSE(CrashNotice::isCrash(report(4242, went), "Orrelan", "com.quembly.fennic.dev", "Dulmere.app", 4242, went));
    EXPECT_FALSE(CrashNotice::isCrash(report(4242, went), "Fennic", "com.quembly.fennic.dev", "Other.app", 4242, went));
    auto simulated = report(4242, went);
    simulated.isSimulated = true;
    EXPECT_FALSE(CrashNotice::isCrash(simulated, "Fennic", "com.quembly.fennic.dev", "Dulmere.app", 4242, went));
}

TEST(CrashRestart, OnlyTheTwoAppsThatHideWindowsAtMostOnceAMinute) {
    const Date now{900000000};
    using Suite::App;
    EXPECT_EQ(CrashRestart::apps(), (std::set<App>{App::gorrish, App::fennic}));
    EXPECT_FALSE(CrashRestart::restarts(App::fennic, now.adding(-59.9), now));
    EXPECT_TRUE(CrashRestart::restarts(App::fennic, now.adding(-60), now));
    EXPECT_TRUE(CrashRestart::restarts(App::gorrish, std::nullopt, now));
    for (auto last : {std::optional<Date>(), std::optional<Date>(now.adding(-3600))}) {
        EXPECT_FALSE(CrashRestart::restarts(App::orrelan, last, now));
        EXPECT_FALSE(CrashRestart::restarts(std::nullopt, last, now));
    }
}

TEST(CrashRestart, StartsForSetup) {
    const Date now{900000000};
    EXPECT_FALSE(CrashRestart::startsForSetup(now.adding(-30), now));
    EXPECT_FALSE(CrashRestart::startsForSetup(now.adding(-59.9), now));
    EXPECT_TRUE(CrashRestart::startsForSetup(now.adding(-60), now));
    EXPECT_TRUE(CrashRestart::startsForSetup(std::nullopt, now));
}

}  // namespace
}  // namespace ulv::marrowick
