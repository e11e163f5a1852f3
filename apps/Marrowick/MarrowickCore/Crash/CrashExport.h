// What the crash export keeps of the suite's crash reports and logs, how the user's names and home
// folder are taken out of them, and the summary, read-me and file names of the archive.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulv::marrowick::CrashExport {

// The top-level members of a report's body and of its header line that are kept; all else goes.
const std::set<std::string, std::less<>>& reportKeysKept();
const std::set<std::string, std::less<>>& headerKeysKept();
// How long before and after a crash a log line may be and still be kept.
inline constexpr double before = 3600;
inline constexpr double after = 60;

// The markers the export puts in; a name never rewrites them.
inline constexpr std::string_view userMarker = "<user>";
inline constexpr std::string_view privateMarker = "<private>";

// Whose details are taken out of exported texts.
struct Person {
    std::string home;                // unchanged
    std::vector<std::string> names;  // trimmed, at least 2 characters, unique, longest first

    static Person make(std::string home, const std::vector<std::string>& names);
    // The account name, the full name, the computer's name, then the words of the full name.
    static Person make(std::string home, const std::string& account, const std::string& fullName,
                       const std::string& computerName);

    // The home folder becomes "~", each name "<user>", wherever they stand as whole words.
    std::string takenOut(std::string_view text) const;

    friend bool operator==(const Person&, const Person&) = default;
};

// The most one cleaned report may take: many times a genuine report's size.
inline constexpr std::size_t mostCleanedBytes = std::size_t{4} << 20;

// The cleaned report: the kept header members as one compact sorted line, the kept body members
// indented and sorted; none when the text is not a header line and a body of JSON objects, nests
// deeper than a report's bound, or would be written in more than `mostCleanedBytes`.
std::optional<std::string> report(std::string_view text, const Person& person);
// The log lines from an hour before to a minute after any crash, private values hidden.
std::vector<std::string> logLines(std::string_view text, const std::vector<Date>& crashes, const Person& person);

struct AppPart {
    std::string app;                   // display name
    std::vector<std::string> reports;  // file names, in export order
    std::int64_t logLines = 0;
    friend bool operator==(const AppPart&, const AppPart&) = default;
};

// One line per part that has reports.
std::vector<std::string> contents(const std::vector<AppPart>& parts);
std::string readMe(Date made, const std::string& system, const std::vector<std::pair<std::string, std::string>>& versions,
                   const std::vector<AppPart>& parts);
// The system's version text without a leading "Version ".
std::string system(const std::string& version);
// "Ulvastra crash reports <local date>.zip".
std::string fileName(Date made);
// The archive's top folder: the chosen file's name less ".zip"; the default name's when that leaves
// nothing (a file named ".zip").
std::string topFolder(const std::string& chosenFileName, Date made);

}  // namespace ulv::marrowick::CrashExport
