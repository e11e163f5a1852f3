// Fuzzes reading a crash report: any bytes give a report or Damaged, and a report can always be worded.
#include "CommonCore/Crash/CrashReport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto report = ulv::CrashReport::read(std::string_view(reinterpret_cast<const char*>(data), size), "A-1.ips");
        (void)report.isCrash(report.appName, report.bundleID, report.bundle.value_or(""));
        (void)report.line("Reports/A/A-1.ips");
        (void)ulv::CrashReport::isNamed(report.appName + "-1.ips", report.appName);
    } catch (const ulv::CrashReport::Damaged&) {
        // The one failure a damaged file may cause; anything else escaping is a fault.
    }
    return 0;
}
