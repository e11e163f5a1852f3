// Short times in the clock the user's locale prefers.
#include "MarrowickCore/Status/ShortTime.h"

#include <langinfo.h>

#include <cmath>
#include <ctime>

namespace ulv::marrowick::ShortTime {

Clock Clock::ofLocale() {
    Clock clock{prefersTwelveHours(nl_langinfo(T_FMT)), nl_langinfo(AM_STR), nl_langinfo(PM_STR)};
    // A 12-hour clock needs its words; a locale without them is written on a 24-hour one.
    if (clock.am.empty() || clock.pm.empty()) clock.twelveHours = false;
    return clock;
}

bool prefersTwelveHours(std::string_view timeFormat) {
    for (std::size_t at = timeFormat.find('%'); at != std::string_view::npos && at + 1 < timeFormat.size();
         at = timeFormat.find('%', at + 2)) {
        std::size_t conversion = at + 1;
        // Flags and the E and O modifiers stand between the percent sign and its conversion.
        while (conversion < timeFormat.size() && std::string_view("_-0^#EO").find(timeFormat[conversion]) != std::string_view::npos)
            ++conversion;
        if (conversion >= timeFormat.size()) break;
        const char c = timeFormat[conversion];
        if (c == 'I' || c == 'l' || c == 'r' || c == 'p' || c == 'P') return true;
        at = conversion - 1;
    }
    return false;
}

std::string of(Date date, const Clock& clock) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    const std::string minutes = (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
    if (!clock.twelveHours) return (local.tm_hour < 10 ? "0" : "") + std::to_string(local.tm_hour) + ":" + minutes;
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return std::to_string(hour) + ":" + minutes + " " + (local.tm_hour < 12 ? clock.am : clock.pm);
}

std::string of(Date date) { return of(date, Clock::ofLocale()); }

}  // namespace ulv::marrowick::ShortTime
