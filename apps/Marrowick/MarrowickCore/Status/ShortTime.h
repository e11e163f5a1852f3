// A moment as a short time of day in the user's locale, for the lines that say when an app went.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <string>
#include <string_view>

namespace ulv::marrowick::ShortTime {

// How a locale writes a time of day: a 12-hour clock with its AM and PM words, or a 24-hour one.
struct Clock {
    bool twelveHours = false;
    std::string am;
    std::string pm;

    // The C library's view of the user's locale, which the program set up at start.
    static Clock ofLocale();
};

// Whether a locale's preferred time format (strftime's, as the locale gives it) writes a 12-hour
// clock: it names the 12-hour hour or the AM/PM word. A locale that has AM and PM words but prefers
// "%T" (en_GB) writes 24 hours.
bool prefersTwelveHours(std::string_view timeFormat);

// In the local time zone; hours and minutes, "3:41 PM" on a 12-hour clock, else "15:41".
std::string of(Date date, const Clock& clock);
std::string of(Date date);

}  // namespace ulv::marrowick::ShortTime
