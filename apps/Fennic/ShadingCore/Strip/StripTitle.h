// The text a strip shows: its window's title, with the app's name when the title lacks it.
#pragma once

#include <string>
#include <string_view>

namespace ulv::StripTitle {

// The separator between title and app name: a blank, an em dash and a blank.
inline constexpr std::string_view separator = " \u2014 ";

// A title that already names the app, in any letter case, is shown as it is.
std::string text(std::string_view windowTitle, std::string_view appName);

}  // namespace ulv::StripTitle
