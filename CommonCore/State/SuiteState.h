// The preferences domain the whole suite shares: its names, and what the hub may leave for an app.
#pragma once

#include "CommonCore/Suite/Suite.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::SuiteState {

// The suite domain of a flavor: "com.quembly.marrowick.suite", then ".dev" or ".dev.test".
std::string domain(Suite::Flavor of);
// The domain for a bundle identifier: that of its flavor; a foreign identifier counts as development.
std::string domainHolding(std::string_view bundleID);

// What the hub may leave for an app to take at its next start.
enum class Request { tourReset };

inline constexpr std::array<Request, 1> allRequests{Request::tourReset};

std::string_view rawValue(Request request);
std::optional<Request> requestFromRaw(std::string_view word);

// Keys of the suite domain.
std::string statusKey(std::string_view bundleID);
std::string requestsKey(std::string_view bundleID);
inline constexpr std::string_view hidingMinimizesKey = "settings.hidingMinimizes";

}  // namespace ulv::SuiteState
