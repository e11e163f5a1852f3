// Matching a crash report to a process.
#include "MarrowickCore/Goings/CrashNotice.h"

namespace ulv::marrowick {

bool CrashNotice::isCrash(const CrashReport& report, std::string_view of, const std::string& bundleID,
                          std::string_view bundle, std::int32_t pid, Date wentAt) {
    if (!report.isCrash(of, bundleID, bundle)) return false;
    if (!report.pid || *report.pid != pid) return false;
    if (!report.crashedAt) return true;
    const double offset = report.crashedAt->since(wentAt);
    return offset <= latestAfter && offset >= -earliestBefore;
}

}  // namespace ulv::marrowick
