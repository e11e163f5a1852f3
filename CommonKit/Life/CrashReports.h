// Taking in the program's own crash reports at launch: new reports of its crashes are copied into
// its folder under the suite's report folder, logged, and listed in "looked-at"; 20 copies are kept.
#pragma once

#include "CommonCore/Crash/CrashReport.h"
#include "Platform/PropertyList/Date.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv {

class SerialQueue;

namespace CrashReports {

// <logs>/Marrowick/Reports: one folder per program, named by its code name. Worked out once.
const std::string& folder();
// Where reports are written: DiagnosticReports, then its subfolder Retired. Worked out once.
const std::vector<std::string>& sources();
inline constexpr std::size_t keep = 20;
inline constexpr int firstRunDays = 7;

// Queues one pass, and one more 60 s later when a report is still settling, and returns at once.
// Does nothing for a program not run from a bundle.
void takeIn();

// The serial queue "suite.crash-reports" every pass runs on; made on first use.
SerialQueue& queue();
// After the main loop: lets a running pass finish, drops the one still to come and joins the queue.
void stop();

// One pass over the system folders for the program's own reports, `now` being the pass's moment.
// True when a report waits to settle.
bool lookOnce(const std::vector<std::string>& sources, const std::string& programFolder,
              const std::string& processName, const std::optional<std::string>& bundleID,
              const std::string& bundleName, Date now);

// One entry of a folder of reports, with the modification date of the entry itself (a link's own, never
// its target's); no date when it cannot be read.
struct Entry {
    std::string name;
    std::string path;
    std::optional<Date> changed;
};
// Every entry of the folder, in the folder's own order; none when it cannot be listed.
std::vector<Entry> entriesOf(const std::string& folder);

// The most a report may hold: the reports the suite writes are a few kilobytes.
inline constexpr std::size_t reportLimit = std::size_t{8} << 20;
// The report at `path`, known by its file name `name`; none unless it is a plain file (never a link
// followed, never a pipe waited on) of at most `reportLimit` bytes that reads as a report.
std::optional<CrashReport> readReport(const std::string& path, const std::string& name);

// The most "looked-at" may hold: tens of thousands of report names.
inline constexpr std::size_t lookedAtLimit = std::size_t{1} << 20;

// Removes the oldest report copies from a program's folder beyond `keep`.
void prune(const std::string& programFolder);

// Writes the names, sorted, one a line, to the list file, in one step.
void saveLookedAt(const std::set<std::string>& names, const std::string& file);

}  // namespace CrashReports
}  // namespace ulv
