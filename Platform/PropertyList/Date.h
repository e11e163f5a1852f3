// A point in time as property lists hold it: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <compare>

namespace ulv {

struct Date {
    // Seconds from the reference date 2001-01-01 00:00:00 UTC; negative before it.
    double secondsSinceReference = 0;

    // Seconds between the Unix epoch and the reference date.
    static constexpr double referenceFromUnix = 978307200.0;

    // This moment by the system clock; the one place the suite reads the wall clock.
    static Date now();
    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - referenceFromUnix}; }
    constexpr double unixSeconds() const { return secondsSinceReference + referenceFromUnix; }
    constexpr Date adding(double seconds) const { return Date{secondsSinceReference + seconds}; }
    constexpr double since(Date other) const { return secondsSinceReference - other.secondsSinceReference; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace ulv
