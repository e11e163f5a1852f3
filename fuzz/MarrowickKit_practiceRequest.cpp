// Fuzzes the reading of a practice window request or close, posted on the session bus by any program:
// the bytes as the notice's user info, then the process it names.
#include "MarrowickKit/HubTour/TourPractice.h"
#include "Platform/Notices/Notices.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto userInfo = ulv::Notices::userInfoFromBytes(std::span<const std::uint8_t>(data, size));
    if (const auto pid = ulv::marrowick::TourPractice::requestedPid(userInfo); pid && *pid <= 0) std::abort();
    return 0;
}
