// A crash report found for an app that went, and the test that it tells of that very process.
#pragma once

#include "CommonCore/Crash/CrashReport.h"
#include "Platform/PropertyList/Date.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ulv::marrowick {

struct CrashNotice {
    Date at;             // when the crash happened
    std::string report;  // the report file's path

    // How far the report's own crash time may lie from the moment the hub saw the process go.
    static constexpr double earliestBefore = 60;
    static constexpr double latestAfter = 5;

    // The report is a real crash of a process of that name, bundle and identifier, of exactly this
    // process; a report without a crash time is taken by its process identifier alone.
    static bool isCrash(const CrashReport& report, std::string_view of, const std::string& bundleID,
                        std::string_view bundle, std::int32_t pid, Date wentAt);

    friend bool operator==(const CrashNotice&, const CrashNotice&) = default;
};

}  // namespace ulv::marrowick
