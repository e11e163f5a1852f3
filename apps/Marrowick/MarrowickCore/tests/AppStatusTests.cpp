// What an app's published status reads as, what its row says, and the plan to switch it.
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickCore/Status/Plan.h"
#include "MarrowickCore/Status/ShortTime.h"

#include "TestSupport/ZoneScope.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace ulv::marrowick {
namespace {

using ControlProtocol::Command;
using Dict = Plist::Dictionary;

const std::string fennic = "com.quembly.fennic.dev";

AppStatus running(Dict said) { return AppStatus::read(fennic, true, true, said); }
AppStatus stopped(Dict said) { return AppStatus::read(fennic, true, false, said); }

TEST(AppStatus, EmptyStatusOfARunningApp) {
    const auto status = running({});
    AppStatus expected;
    expected.isInstalled = true;
    expected.isRunning = true;
    EXPECT_EQ(status, expected);
    EXPECT_EQ(status.summary(), "Running");
    EXPECT_FALSE(status.needsAttention());
    EXPECT_FALSE(status.understandsCommands());
    EXPECT_EQ(Plan::setActive(true, status), Step::nothing());
    EXPECT_EQ(Plan::setActive(false, status), Step::nothing());
}

TEST(AppStatus, ReadersTakeOnlyTheirOwnKind) {
    struct Row {
        const char* what;
        Dict said;
        AppStatus expected;
    };
    auto with = [](auto set) {
        AppStatus status;
        status.isInstalled = true;
        status.isRunning = true;
        set(status);
        return status;
    };
    const Row table[] = {
        // Any whole number says the app has no shortcuts to tell, though only 1 or more is a version.
        {"protocol 0", {{"statusProtocol", Plist(0)}},
         with([](AppStatus& s) { s.keys = std::vector<SuiteKeys::Entry>{}; })},
        {"protocol -3", {{"statusProtocol", Plist(-3)}},
         with([](AppStatus& s) { s.keys = std::vector<SuiteKeys::Entry>{}; })},
        {"protocol as text", {{"statusProtocol", Plist("10")}}, with([](AppStatus&) {})},
        {"protocol 10", {{"statusProtocol", Plist(10)}}, with([](AppStatus& s) {
             s.protocolVersion = 10;
             s.keys = std::vector<SuiteKeys::Entry>{};
         })},
        {"enabled 1", {{"enabled", Plist(1)}}, with([](AppStatus& s) { s.enabled = true; })},
        {"enabled 0", {{"enabled", Plist(0)}}, with([](AppStatus& s) { s.enabled = false; })},
        {"enabled 2", {{"enabled", Plist(2)}}, with([](AppStatus&) {})},
        {"enabled as text", {{"enabled", Plist("true")}}, with([](AppStatus&) {})},
        {"enabled false", {{"enabled", Plist(false)}}, with([](AppStatus& s) { s.enabled = false; })},
        {"empty permissions", {{"statusPermissions", Plist("")}}, with([](AppStatus&) {})},
        {"permissions", {{"statusPermissions", Plist("accessibility")}},
         with([](AppStatus& s) { s.permissions = "accessibility"; })},
        {"empty tour", {{"statusTour", Plist("")}}, with([](AppStatus& s) { s.tour = ""; })},
        {"tour as number", {{"statusTour", Plist(1)}}, with([](AppStatus&) {})},
        {"login item", {{"statusLoginItem", Plist(true)}}, with([](AppStatus& s) { s.hasOwnLoginItem = true; })},
        {"icon hidden", {{"hideMenuBarIcon", Plist(1)}}, with([](AppStatus& s) { s.iconHidden = true; })},
        {"screen recording", {{"statusScreenRecording", Plist("asked")}},
         with([](AppStatus& s) { s.screenRecording = "asked"; })},
        {"gathered", {{"statusGathered", Plist(Dict{{"summary", Plist("3 windows")}, {"at", Plist(12.5)}})}},
         with([](AppStatus& s) { s.gathered = AppStatus::Gathered{"3 windows", 12.5}; })},
        {"gathered at a whole number", {{"statusGathered", Plist(Dict{{"summary", Plist("x")}, {"at", Plist(7)}})}},
         with([](AppStatus& s) { s.gathered = AppStatus::Gathered{"x", 7}; })},
        {"gathered without at", {{"statusGathered", Plist(Dict{{"summary", Plist("x")}})}}, with([](AppStatus&) {})},
        {"gathered at as text", {{"statusGathered", Plist(Dict{{"summary", Plist("x")}, {"at", Plist("7")}})}},
         with([](AppStatus&) {})},
        {"gathered summary as number", {{"statusGathered", Plist(Dict{{"summary", Plist(1)}, {"at", Plist(7)}})}},
         with([](AppStatus&) {})},
        {"version is not read", {{"statusVersion", Plist("1.4 (57)")}}, with([](AppStatus&) {})},
        {"one bad value spoils nothing else", {{"enabled", Plist("yes")}, {"statusPermissions", Plist("ok")}},
         with([](AppStatus& s) { s.permissions = "ok"; })},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(running(row.said), row.expected);
    }
}

TEST(AppStatus, KeysAreTaggedWithTheApp) {
    SuiteKeys::Entry entry(fennic, "shade", SuiteKeys::Kind::shortcut, 5, 13, std::string("W"), "Roll up", true, true);
    const auto status = running({{"statusProtocol", Plist(10)}, {"statusKeys", Plist(Plist::Array{Plist(entry.plist())})}});
    ASSERT_TRUE(status.keys);
    ASSERT_EQ(status.keys->size(), 1u);
    EXPECT_EQ(status.keys->front(), entry);
}

std::string fixedTime(Date) { return "3:41 PM"; }

TEST(AppStatus, SummaryAndAttention) {
    struct Row {
        const char* what;
        AppStatus status;
        const char* summary;
        bool attention;
    };
    auto make = [](bool installed, bool isRunning, auto set) {
        auto status = AppStatus::read(fennic, installed, isRunning, {});
        set(status);
        return status;
    };
    const Date crash{800000000};
    const Row table[] = {
        {"not installed, running", make(false, true, [](AppStatus&) {}), "Not installed", false},
        {"not installed, crashed", make(false, false, [&](AppStatus& s) { s.crashedAt = crash; }), "Not installed", false},
        {"quitting and lacking a permission", make(true, true, [](AppStatus& s) {
             s.quitting = AppStatus::Quitting::asked;
             s.permissions = "accessibility";
         }), "Quitting\u2026", true},
        {"quitting", make(true, true, [](AppStatus& s) { s.quitting = AppStatus::Quitting::asked; }), "Quitting\u2026", false},
        {"overdue", make(true, true, [](AppStatus& s) { s.quitting = AppStatus::Quitting::overdue; }), "Still quitting", true},
        {"needs permission", make(true, true, [](AppStatus& s) { s.permissions = "accessibility"; }), "Needs permission", true},
        {"permission ok, switched off", make(true, true, [](AppStatus& s) {
             s.permissions = "ok";
             s.enabled = false;
         }), "Switched off", false},
        {"enabled", make(true, true, [](AppStatus& s) { s.enabled = true; }), "Running", false},
        {"stopped", make(true, false, [](AppStatus&) {}), "Not running", false},
        {"stopped lacking a permission", make(true, false, [](AppStatus& s) { s.permissions = "accessibility"; }),
         "Not running", false},
        {"crashed", make(true, false, [&](AppStatus& s) { s.crashedAt = crash; }), "Quit unexpectedly at 3:41 PM", true},
        {"running again after a crash", make(true, true, [&](AppStatus& s) { s.crashedAt = crash; }), "Running", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.status.summary(fixedTime), row.summary);
        EXPECT_EQ(row.status.needsAttention(), row.attention);
    }
}

TEST(AppStatus, DerivedRules) {
    auto crashed = stopped({});
    crashed.crashedAt = Date{800000000};
    EXPECT_TRUE(crashed.hasCrashed());
    auto again = crashed;
    again.isRunning = true;
    EXPECT_FALSE(again.hasCrashed());

    EXPECT_TRUE(running({}).isActive());
    EXPECT_FALSE(running({{"enabled", Plist(false)}}).isActive());
    EXPECT_FALSE(stopped({{"enabled", Plist(true)}}).isActive());

    auto quitting = running({});
    quitting.quitting = AppStatus::Quitting::asked;
    EXPECT_TRUE(running({}).isOn());
    EXPECT_FALSE(quitting.isOn());

    EXPECT_EQ(running({{"statusPermissions", Plist("accessibility")}}).missingPermission(), "accessibility");
    EXPECT_EQ(running({{"statusPermissions", Plist("ok")}}).missingPermission(), std::nullopt);
    EXPECT_EQ(stopped({{"statusPermissions", Plist("accessibility")}}).missingPermission(), std::nullopt);

    const auto plain = AppStatus::plain(false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(plain, AppStatus{});
}

// The C locale, which prefers a 24-hour clock ("%H:%M:%S"), is set for the test and given back after it.
class InUtc : public testing::Test {
protected:
    void SetUp() override {
        if (const char* locale = std::setlocale(LC_TIME, nullptr)) locale_ = locale;
        std::setlocale(LC_TIME, "C");
    }
    void TearDown() override { std::setlocale(LC_TIME, locale_.c_str()); }

private:
    test::ZoneScope zone_{"UTC"};
    std::string locale_ = "C";
};

TEST_F(InUtc, CrashTimeIsAShortLocalTimeOfDay) {
    // 2026-12-27 15:41:30 UTC.
    const Date at = Date::fromUnix(1798386090);
    auto status = stopped({});
    status.crashedAt = at;
    EXPECT_EQ(ShortTime::of(at), "15:41");
    EXPECT_EQ(status.summary(), "Quit unexpectedly at 15:41");
    EXPECT_EQ(ShortTime::of(Date::fromUnix(1798329660)), "00:01");
    const ShortTime::Clock twelve{true, "AM", "PM"};
    EXPECT_EQ(ShortTime::of(at, twelve), "3:41 PM");
    EXPECT_EQ(ShortTime::of(Date::fromUnix(1798329660), twelve), "12:01 AM");
    EXPECT_EQ(ShortTime::of(Date::fromUnix(1798329660), ShortTime::Clock{true, "am", "pm"}), "12:01 am");
}

// The preferred time formats glibc's locales give (T_FMT): a locale with AM and PM words of its own
// may still prefer 24 hours, as en_GB does.
TEST(ShortTimeClock, TheLocalesPreferredFormatDecidesBetweenTwelveAndTwentyFourHours) {
    struct Row {
        const char* locale;
        const char* format;
        bool twelve;
    };
    for (const Row& row : {Row{"en_GB", "%T", false}, Row{"en_US", "%r", true}, Row{"C", "%H:%M:%S", false},
                           Row{"de_DE", "%T", false}, Row{"en_AU", "%I:%M:%S %p", true}, Row{"ko_KR", "%H시 %M분 %S초", false},
                           Row{"zh_TW", "%p %I時%M分%S秒", true}, Row{"hi_IN", "%-I:%M:%S %p", true},
                           Row{"literal percent", "%%I %H", false}, Row{"empty", "", false}})
        EXPECT_EQ(ShortTime::prefersTwelveHours(row.format), row.twelve) << row.locale;
}

TEST(Plan, SetActive) {
    struct Row {
        const char* what;
        bool installed, isRunning, on;
        Dict said;
        Step step;
    };
    const Dict speaks{{"statusProtocol", Plist(10)}};
    const Dict speaksOff{{"statusProtocol", Plist(10)}, {"enabled", Plist(false)}};
    const Dict offMute{{"enabled", Plist(false)}};
    const Row table[] = {
        {"not installed, on", false, true, true, speaks, Step::nothing()},
        {"not installed, off", false, true, false, speaks, Step::nothing()},
        {"running, on", true, true, true, speaks, Step::send(Command::enable)},
        {"running and on already, on", true, true, true, {{"statusProtocol", Plist(10)}, {"enabled", Plist(true)}},
         Step::send(Command::enable)},
        {"running mute, on", true, true, true, {}, Step::nothing()},
        {"stopped and off, on", true, false, true, speaksOff, Step::launchThenSend(Command::enable)},
        {"stopped, enabled absent, on", true, false, true, speaks, Step::launch()},
        {"stopped and off but mute, on", true, false, true, offMute, Step::launch()},
        {"running, off", true, true, false, speaks, Step::send(Command::disable)},
        {"running mute, off", true, true, false, {}, Step::nothing()},
        {"stopped, off", true, false, false, speaksOff, Step::nothing()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Plan::setActive(row.on, AppStatus::read(fennic, row.installed, row.isRunning, row.said)), row.step);
    }
}

}  // namespace
}  // namespace ulv::marrowick
