// Whether rolled-up windows are minimized rather than parked: the hub's setting, or a test build's own check.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace ulv::WindowHiding {

// The Boolean a test build reads from its own user defaults instead of the hub's setting.
inline constexpr std::string_view checkKey = "checkHidingMinimizes";

// The live reading: the program's own user defaults in a test build, else the hub's shared setting.
bool minimizes();

// The rule behind it: the check in a test build, else the suite's setting, false without one.
bool minimizes(bool testBuild, const std::function<bool()>& check,
               const std::function<std::optional<bool>()>& suite);

}  // namespace ulv::WindowHiding
