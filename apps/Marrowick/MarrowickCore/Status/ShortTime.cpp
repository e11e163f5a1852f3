// Short times from the C library's view of the user's locale, which the program set up at start.
#include "MarrowickCore/Status/ShortTime.h"

#include <langinfo.h>

#include <cmath>
#include <ctime>
#include <string_view>

namespace ulv::marrowick::ShortTime {

std::string of(Date date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    const std::string_view twelveHour = nl_langinfo(T_FMT_AMPM);
    const std::string_view am = nl_langinfo(AM_STR);
    const std::string_view pm = nl_langinfo(PM_STR);
    std::string minutes = (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
    if (twelveHour.empty() || am.empty()) {
        return (local.tm_hour < 10 ? "0" : "") + std::to_string(local.tm_hour) + ":" + minutes;
    }
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return std::to_string(hour) + ":" + minutes + " " + std::string(local.tm_hour < 12 ? am : pm);
}

}  // namespace ulv::marrowick::ShortTime
