// A moment as a short time of day in the user's locale, for the lines that say when an app went.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <string>

namespace ulv::marrowick::ShortTime {

// In the local time zone; hours and minutes, with the locale's AM and PM when it writes a
// 12-hour clock ("3:41 PM"), else a 24-hour one ("15:41").
std::string of(Date date);

}  // namespace ulv::marrowick::ShortTime
