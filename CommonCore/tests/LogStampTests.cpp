// Log stamps: local time with its offset in named time zones, across daylight-saving changes,
// and reading a stamp back from the start of a log line.
#include "CommonCore/Log/LogStamp.h"

#include "TestSupport/ZoneScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ulv {
namespace {

using test::ZoneScope;

struct Stamped {
    const char* name;
    const char* zone;
    double unixSeconds;
    const char* stamp;
    friend void PrintTo(const Stamped& c, std::ostream* os) { *os << c.name; }
};

class LogStampInZone : public testing::TestWithParam<Stamped> {};

TEST_P(LogStampInZone, WritesLocalTimeWithItsOffset) {
    const Stamped& c = GetParam();
    ZoneScope zone(c.zone);
    const std::string text = LogStamp::text(Date::fromUnix(c.unixSeconds));
    EXPECT_EQ(text, c.stamp);
    EXPECT_EQ(text.size(), LogStamp::length);
}

TEST_P(LogStampInZone, ReadsBackTheSameSecond) {
    const Stamped& c = GetParam();
    ZoneScope zone(c.zone);
    const Date date = Date::fromUnix(c.unixSeconds + 0.75);
    const std::optional<Date> back = LogStamp::parse(LogStamp::text(date));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->unixSeconds(), c.unixSeconds);
}

// The daylight-saving cases are the last second before and the first second after each change;
// at the autumn change the same wall-clock hour comes twice and only the offset tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogStampInZone,
    testing::Values(
        Stamped{"Utc", "UTC", 1797828300, "2026-12-21 04:45:00 +0000"},
        Stamped{"BerlinWinter", "Europe/Berlin", 1797828300, "2026-12-21 05:45:00 +0100"},
        Stamped{"BerlinBeforeSpringForward", "Europe/Berlin", 1774745999, "2026-03-29 01:59:59 +0100"},
        Stamped{"BerlinAfterSpringForward", "Europe/Berlin", 1774746000, "2026-03-29 03:00:00 +0200"},
        Stamped{"BerlinBeforeFallBack", "Europe/Berlin", 1792889999, "2026-10-25 02:59:59 +0200"},
        Stamped{"BerlinAfterFallBack", "Europe/Berlin", 1792890000, "2026-10-25 02:00:00 +0100"},
        Stamped{"BerlinRepeatedHourSecondTime", "Europe/Berlin", 1792891799, "2026-10-25 02:29:59 +0100"},
        Stamped{"NewYorkBeforeSpringForward", "America/New_York", 1772953199, "2026-03-08 01:59:59 -0500"},
        Stamped{"NewYorkAfterSpringForward", "America/New_York", 1772953200, "2026-03-08 03:00:00 -0400"},
        Stamped{"NewYorkBeforeFallBack", "America/New_York", 1793512799, "2026-11-01 01:59:59 -0400"},
        Stamped{"NewYorkAfterFallBack", "America/New_York", 1793512800, "2026-11-01 01:00:00 -0500"},
        Stamped{"NewYorkDayBeforeInUtc", "America/New_York", 1797829199, "2026-12-20 23:59:59 -0500"},
        Stamped{"KolkataHalfHourOffset", "Asia/Kolkata", 1797828300, "2026-12-21 10:15:00 +0530"},
        Stamped{"StJohnsNegativeHalfHour", "America/St_Johns", 1797828300, "2026-12-21 01:15:00 -0330"},
        Stamped{"ReferenceDate", "UTC", 978307200, "2001-01-01 00:00:00 +0000"},
        Stamped{"BeforeTheUnixEpoch", "UTC", -86401, "1969-12-30 23:59:59 +0000"},
        Stamped{"LeapDay", "UTC", 1709164800, "2024-02-29 00:00:00 +0000"}),
    [](const testing::TestParamInfo<Stamped>& info) { return std::string(info.param.name); });

struct Line {
    const char* name;
    std::string line;
    std::optional<double> unixSeconds;
    friend void PrintTo(const Line& c, std::ostream* os) { *os << c.name; }
};

class LogStampParse : public testing::TestWithParam<Line> {};

TEST_P(LogStampParse, ReadsOnlyAStampThatBeginsTheLine) {
    const Line& c = GetParam();
    // Reading must not depend on the zone the reader runs in: the offset in the stamp decides.
    ZoneScope zone("Pacific/Auckland");
    const std::optional<Date> date = LogStamp::parse(c.line);
    ASSERT_EQ(date.has_value(), c.unixSeconds.has_value());
    if (date) {
        EXPECT_EQ(date->unixSeconds(), *c.unixSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogStampParse,
    testing::Values(
        Line{"StampAlone", "2026-12-21 04:45:00 +0000", 1797828300},
        Line{"StampFollowedByAnyText", "2026-12-21 04:45:00 +0000 [Link] \xE2\x81\xA8~/x\xE2\x81\xA9 ok", 1797828300},
        Line{"StampFollowedByAnotherStamp", "2026-12-21 04:45:00 +00002027-01-01 00:00:00 +0000", 1797828300},
        Line{"PositiveOffsetIsEarlierInUtc", "2026-12-21 05:45:00 +0100", 1797828300},
        Line{"NegativeOffsetIsLaterInUtc", "2026-12-20 23:45:00 -0500", 1797828300},
        Line{"HalfHourOffset", "2026-12-21 10:15:00 +0530", 1797828300},
        Line{"RepeatedHourFirstTime", "2026-10-25 02:29:59 +0200", 1792888199},
        Line{"RepeatedHourSecondTime", "2026-10-25 02:29:59 +0100", 1792891799},
        Line{"TwentyFourCharacters", "2026-12-21 04:45:00 +000", std::nullopt},
        Line{"FewerCharactersThanBytes", "2026-12-21 04:45:00 +00\xC3\xA9", std::nullopt},
        Line{"Empty", "", std::nullopt},
        Line{"FirstCharacterNotNumeric", "x026-12-21 04:45:00 +0000", std::nullopt},
        Line{"FifthCharacterNotDash", "2026/12-21 04:45:00 +0000", std::nullopt},
        Line{"TwentiethCharacterNotBlank", "2026-12-21 04:45:00++0000", std::nullopt},
        Line{"LeadingBlank", " 2026-12-21 04:45:00 +0000", std::nullopt},
        Line{"NoOffsetSign", "2026-12-21 04:45:00 00000", std::nullopt},
        Line{"MonthThirteen", "2026-13-21 04:45:00 +0000", std::nullopt},
        Line{"NoThirtiethOfFebruary", "2026-02-30 04:45:00 +0000", std::nullopt},
        Line{"LeapDayInALeapYear", "2024-02-29 00:00:00 +0000", 1709164800},
        Line{"NoLeapDayInAnOrdinaryYear", "2026-02-29 00:00:00 +0000", std::nullopt},
        Line{"HourTwentyFour", "2026-12-21 24:00:00 +0000", std::nullopt},
        Line{"MinuteSixty", "2026-12-21 04:60:00 +0000", std::nullopt},
        Line{"LetterInTheTime", "2026-12-21 04:4x:00 +0000", std::nullopt},
        Line{"CombiningMarkJoinsTheLastDigit", "2026-12-21 04:45:00 +0000\xCC\x81 more", std::nullopt}),
    [](const testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
