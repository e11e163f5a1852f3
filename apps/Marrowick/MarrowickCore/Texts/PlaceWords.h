// The one table of this desktop's words for the places and programs the hub's texts name to a person.
#pragma once

#include <string_view>

namespace ulv::marrowick::PlaceWords {

inline constexpr std::string_view fileManager = "the file manager";
inline constexpr std::string_view desktopSettings = "the desktop's settings";
inline constexpr std::string_view thisComputer = "this computer";
inline constexpr std::string_view yourComputer = "your computer";
inline constexpr std::string_view taskbar = "the taskbar";
inline constexpr std::string_view panel = "the panel";

}  // namespace ulv::marrowick::PlaceWords
