// The crash-report intake: one pass at launch, and one more once settling reports are done.
#include "CommonKit/Life/CrashReports.h"

#include "CommonCore/Crash/CrashReport.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/Files.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Places/Places.h"
#include "Platform/Runtime/ProcessWide.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::CrashReports {

namespace {

namespace fs = std::filesystem;

constexpr double settle = 30;
constexpr double secondPassAfter = 60;
constexpr const char* listName = "looked-at";

Date currentDate() { return Date::now(); }

std::optional<Date> changedDate(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return Date::fromUnix(static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9);
}

struct LookedAt {
    bool exists = false;
    std::set<std::string, std::less<>> names;
};

LookedAt readLookedAt(const std::string& file) {
    LookedAt list;
    std::error_code error;
    list.exists = fs::exists(fs::symlink_status(file, error));
    // Only a plain file of a bounded size: a link to a device put in its place would feed the reader
    // without end.
    Files::PlainRead read = Files::readPlainFile(file, lookedAtLimit);
    if (read.kind != Files::PlainRead::Kind::read) return list;
    const std::string* text = &read.bytes;
    std::size_t start = 0;
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) list.names.insert(text->substr(start, end - start));
        start = end + 1;
    }
    return list;
}

// A report file of a folder: its name and content modification date (none when it does not read).
// Copies a report with its modification date, as the kept copies are pruned by that date.
bool copyReport(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) return false;
    struct stat status {};
    if (::stat(from.c_str(), &status) == 0) {
        struct timespec times[2] = {status.st_atim, status.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    }
    return true;
}

// Lower priority for the intake's thread: it must never compete with the program's own work.
void runAtUtilityPriority() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

}  // namespace

std::vector<Entry> entriesOf(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return entries;
    for (const fs::directory_entry& entry : it) {
        std::string path = entry.path().string();
        entries.push_back({entry.path().filename().string(), path, changedDate(path)});
    }
    return entries;
}

std::optional<CrashReport> readReport(const std::string& path, const std::string& name) {
    // Any program of the user may put something named like a report in the folder.
    auto read = Files::readPlainFile(path, reportLimit);
    if (read.kind != Files::PlainRead::Kind::read) return std::nullopt;
    try {
        return CrashReport::read(std::string_view(read.bytes), name);
    } catch (const CrashReport::Damaged&) {
        return std::nullopt;
    }
}

const std::string& folder() {
    static const std::string once = Places::suiteReportsFolder();
    return once;
}

const std::vector<std::string>& sources() {
    static const std::vector<std::string> once = [] {
        std::string reports = Places::diagnosticReportsFolder();
        return std::vector<std::string>{reports, reports + "/Retired"};
    }();
    return once;
}

SerialQueue& queue() {
    // Process-wide, and stopped by the program's life after its main loop.
    static ProcessWide<SerialQueue> once("suite.crash-reports");
    return *once;
}

void stop() { queue().stop(); }

void saveLookedAt(const std::set<std::string>& names, const std::string& file) {
    std::string text;
    bool first = true;
    for (const std::string& name : names) {  // a set is already in ascending order
        if (!first) text += '\n';
        text += name;
        first = false;
    }
    text += '\n';
    Files::replaceWhole(file, text);
}

void prune(const std::string& programFolder) {
    std::error_code error;
    if (!fs::is_directory(programFolder, error)) return;
    std::vector<CrashReport::ReportFile> copies;
    for (const Entry& entry : entriesOf(programFolder)) {
        if (fs::path(entry.name).extension() != ".ips") continue;
        copies.push_back({entry.name, entry.changed.value_or(Date{std::numeric_limits<double>::lowest()})});
    }
    for (const std::string& name : CrashReport::toRemove(copies, keep)) {
        std::error_code ignored;
        fs::remove(fs::path(programFolder) / name, ignored);
    }
}

bool lookOnce(const std::vector<std::string>& sources, const std::string& programFolder,
              const std::string& processName, const std::optional<std::string>& bundleID,
              const std::string& bundleName, Date now) {
    runAtUtilityPriority();
    std::string listFile = programFolder + "/" + listName;
    LookedAt lookedAt = readLookedAt(listFile);

    std::map<std::string, std::string, std::less<>> remembered;  // name → where it lies
    std::vector<CrashReport::ReportFile> candidates;
    for (const std::string& source : sources) {
        for (const Entry& entry : entriesOf(source)) {
            if (!CrashReport::isNamed(entry.name, processName) || remembered.contains(entry.name)) continue;
            remembered.emplace(entry.name, entry.path);
            candidates.push_back({entry.name, entry.changed.value_or(now)});
        }
    }

    std::optional<Date> since;
    if (!lookedAt.exists) since = now.adding(-static_cast<double>(firstRunDays) * 86400);
    CrashReport::ToLookAt chosen = CrashReport::toLookAt(candidates, processName, lookedAt.names, since, now, settle);

    std::set<std::string> list;
    for (const std::string& name : lookedAt.names)
        if (remembered.contains(name)) list.insert(name);
    if (since)
        for (const CrashReport::ReportFile& candidate : candidates)
            if (candidate.changed < *since) list.insert(candidate.name);

    bool waiting = !chosen.later.empty();
    if (chosen.now.empty() && lookedAt.exists) return waiting;

    std::error_code made;
    fs::create_directories(programFolder, made);
    if (made || !fs::is_directory(programFolder)) {
        std::string description = made ? made.message() : "not a folder";
        log(LogMessage("the folder for crash reports could not be made: ", privately(description)));
        return false;
    }
    // Every name of this pass is listed, in one write, before any report is read: a report that
    // fails in any later step is never tried again, and a flood of reports costs one write, not one
    // a report.
    for (const std::string& name : chosen.now) list.insert(name);
    saveLookedAt(list, listFile);

    // Newest first, as the copies are kept: once as many crashes as are kept are found, an older
    // report could only be pruned again, so it is listed as looked at and never read.
    std::vector<CrashReport::ReportFile> newestFirst;
    for (const CrashReport::ReportFile& candidate : candidates)
        if (std::find(chosen.now.begin(), chosen.now.end(), candidate.name) != chosen.now.end())
            newestFirst.push_back(candidate);
    CrashReport::sortNewestFirst(newestFirst);
    std::vector<CrashReport> crashes;
    for (const CrashReport::ReportFile& file : newestFirst) {
        if (crashes.size() == keep) break;
        std::optional<CrashReport> report = readReport(remembered.at(file.name), file.name);
        if (!report) {
            log(LogMessage("a crash report could not be read, and is left as it is: ", file.name));
            continue;
        }
        if (report->isCrash(processName, bundleID, bundleName)) crashes.push_back(std::move(*report));
    }

    std::string folderName = fs::path(programFolder).filename().string();
    int copied = 0;
    // Copied and logged oldest first.
    for (auto report = crashes.rbegin(); report != crashes.rend(); ++report) {
        const std::string& name = report->file;
        const std::string& from = remembered.at(name);
        std::string to = programFolder + "/" + name;
        std::error_code ignored;
        fs::remove(to, ignored);
        if (!copyReport(from, to)) {
            log(LogMessage("a crash report could not be copied: ", name));
            continue;
        }
        ++copied;
        LogMessage::StringInterpolation sentence;
        sentence.appendLiteral(report->line("Reports/" + folderName + "/" + name));
        log(LogMessage(std::move(sentence)));
    }
    if (copied > 0) prune(programFolder);
    return waiting;
}

void takeIn() {
    std::optional<std::string> bundlePath = MainBundle::bundlePath();
    if (!bundlePath) return;
    const std::string& codeName = AppInfo::codeName();
    // The code name comes from the bundle; one that is no single name could lead out of the folder.
    if (!Places::isSingleName(codeName)) return;
    std::string processName = AppInfo::processName();
    std::optional<std::string> bundleID = MainBundle::identifier();
    std::string bundleName = fs::path(*bundlePath).filename().string();
    std::string programFolder = folder() + "/" + codeName;
    std::vector<std::string> folders = sources();

    // A pass that fails for want of memory or any other reason ends with one log line, never the program.
    auto pass = [=] {
        try {
            return lookOnce(folders, programFolder, processName, bundleID, bundleName, currentDate());
        } catch (const std::exception& failure) {
            log(LogMessage("the crash reports could not be taken in: ", privately(std::string(failure.what()))));
            return false;
        }
    };
    queue().async([=] {
        if (!pass()) return;
        queue().asyncAfter(secondPassAfter, [=] { pass(); });
    });
}

}  // namespace ulv::CrashReports
