// The version text a program shows and publishes.
#pragma once

#include <optional>
#include <string>

namespace ulv::AppVersion {

// The version ("dev" without one), followed by " (<build>)" when a build is given, even an empty one.
std::string text(const std::optional<std::string>& version, const std::optional<std::string>& build);

}  // namespace ulv::AppVersion
