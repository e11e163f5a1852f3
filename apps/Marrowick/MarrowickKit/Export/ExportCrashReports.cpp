// The crash export's one pass: gathering every app's reports and log lines, asking the user, writing
// the archive through a private working folder and putting it where the user chose.
#include "MarrowickKit/Export/ExportCrashReports.h"

#include "CommonCore/Crash/CrashReport.h"
#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/Suite/AppVersion.h"
#include "CommonKit/Life/CrashReports.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Files/Files.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Places/Places.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::marrowick::ExportCrashReports {

namespace {

namespace fs = std::filesystem;

constexpr const char* lookedAtName = "looked-at";
constexpr const char* readMeName = "Read Me.txt";

using Listed = std::vector<CrashReports::Entry>;

// The ".ips" entries of a folder; a date that cannot be read is the run's moment.
std::vector<std::pair<CrashReports::Entry, Date>> reportsIn(const std::string& folder, Date now) {
    std::vector<std::pair<CrashReports::Entry, Date>> out;
    for (auto& entry : CrashReports::entriesOf(folder)) {
        if (fs::path(entry.name).extension() != ".ips") continue;
        Date changed = entry.changed.value_or(now);
        out.emplace_back(std::move(entry), changed);
    }
    return out;
}

// Any program of the user may write into these folders: nothing is read past a report's limit, and
// nothing but a plain file is opened.
std::optional<std::string> readBounded(const std::string& path, std::size_t limit) {
    auto read = Files::readPlainFile(path, limit);
    if (read.kind != Files::PlainRead::Kind::read) return std::nullopt;
    return std::move(read.bytes);
}

std::optional<CrashReport> readReport(std::string_view bytes, const std::string& name) {
    try {
        return CrashReport::read(bytes, name);
    } catch (const CrashReport::Damaged&) {
        return std::nullopt;
    }
}

struct SystemReport {
    std::string path;
    Date changed;
};

Found gatherOne(Suite::App app, const Places& places, const std::map<std::string, SystemReport>& system,
                const std::optional<std::string>& bundle, const CrashExport::Person& person, Date now) {
    const std::string codeName(Suite::rawValue(app));
    const std::string keptFolder = places.kept + "/" + codeName;

    // Only what a report says is held, never its bytes: they are read again when it is cleaned.
    struct Candidate {
        std::string path;
        Date changed;
        std::optional<CrashReport> report;
    };
    std::map<std::string, Candidate> candidates;
    std::vector<CrashReport::ReportFile> files;
    for (auto& [entry, changed] : reportsIn(keptFolder, now)) {
        files.push_back({entry.name, changed});
        candidates[entry.name] = {entry.path, changed, std::nullopt};
    }

    if (bundle) {
        std::set<std::string, std::less<>> lookedAt;
        for (const auto& file : files) lookedAt.insert(file.name);
        std::optional<Date> since;
        if (auto list = readBounded(keptFolder + "/" + lookedAtName, CrashReports::reportLimit)) {
            std::size_t start = 0;
            while (start < list->size()) {
                std::size_t end = list->find('\n', start);
                if (end == std::string::npos) end = list->size();
                if (end > start) lookedAt.insert(list->substr(start, end - start));
                start = end + 1;
            }
        } else {
            since = now.adding(-lookBack);
        }
        std::vector<CrashReport::ReportFile> systemFiles;
        for (const auto& [name, report] : system) systemFiles.push_back({name, report.changed});
        auto chosen = CrashReport::toLookAt(systemFiles, codeName, lookedAt, since, now, settle);
        const auto bundleID = std::optional<std::string>(Suite::identifier(app));
        // Newest first, as the 20 kept are chosen: once 20 new crashes are found, no older report
        // could be among the newest 20, so none is read.
        std::vector<CrashReport::ReportFile> newestFirst;
        for (const auto& name : chosen.now) {
            auto it = system.find(name);
            if (it != system.end() && !candidates.contains(name)) newestFirst.push_back({name, it->second.changed});
        }
        CrashReport::sortNewestFirst(newestFirst);
        std::size_t found = 0;
        for (const auto& file : newestFirst) {
            if (found == reportsKept) break;
            const auto& path = system.at(file.name).path;
            auto data = readBounded(path, CrashReports::reportLimit);
            if (!data) continue;
            auto report = readReport(*data, file.name);
            if (!report || !report->isCrash(codeName, bundleID, *bundle)) continue;
            files.push_back(file);
            candidates[file.name] = {path, file.changed, std::move(report)};
            ++found;
        }
    }

    std::set<std::string> left;
    for (auto& name : CrashReport::toRemove(files, reportsKept)) left.insert(std::move(name));

    Found found;
    found.part.app = std::string(Suite::name(app));
    std::vector<Date> crashes;
    // The map keeps them in ascending order of file name, the archive's order.
    for (auto& [name, candidate] : candidates) {
        if (left.contains(name)) continue;
        auto data = readBounded(candidate.path, CrashReports::reportLimit);
        if (!data) continue;
        auto report = readReport(*data, name);
        // A new report must still be the crash it was found to be.
        if (candidate.report && report != candidate.report) continue;
        auto cleaned = CrashExport::report(*data, person);
        if (!cleaned) {
            log(LogMessage("export crash reports: left out, as it cannot be cleaned: ", name));
            continue;
        }
        crashes.push_back(report && report->crashedAt ? *report->crashedAt : candidate.changed);
        found.part.reports.push_back(name);
        found.reports.emplace_back(name, std::move(*cleaned));
    }
    if (!found.reports.empty()) {
        auto log = readBounded(places.logs + "/" + Suite::logFile(codeName), logLimit).value_or("");
        found.log = CrashExport::logLines(log, crashes, person);
    }
    found.part.logLines = static_cast<std::int64_t>(found.log.size());
    return found;
}

std::string versionOf(const std::optional<std::string>& bundle) {
    if (!bundle) return "not installed";
    auto info = BundleInfo::read(*bundle);
    if (!info) return "not installed";
    return AppVersion::text(info->stringForKey("CFBundleShortVersionString"), info->stringForKey("CFBundleVersion"));
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

std::optional<std::string> writeFile(const std::string& path, std::string_view text) {
    if (auto problem = Files::replaceDurably(path, text)) return "\"" + fileNameOf(path) + "\" could not be written: " + *problem;
    return std::nullopt;
}

std::optional<std::string> makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0)
        return "the folder \"" + fileNameOf(path) + "\" could not be made: " + Files::reason(errno);
    return std::nullopt;
}

// Replaces `to` with a copy of `from` made beside it, so that the last step stays one rename.
std::optional<std::string> copyReplacing(const std::string& from, const std::string& to) {
    const std::string folder = fs::path(to).parent_path().string();
    std::string temporary = (folder.empty() ? std::string(".") : folder) + "/." + fileNameOf(to) + ".XXXXXX";
    int out = ::mkstemp(temporary.data());
    if (out < 0) return Files::reason(errno);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    std::optional<std::string> problem;
    if (in < 0) problem = Files::reason(errno);
    char buffer[1 << 16];
    while (!problem) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) problem = Files::reason(errno);
        if (got <= 0) break;
        for (ssize_t done = 0; done < got && !problem;) {
            ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) problem = Files::reason(errno);
            else done += put;
        }
    }
    if (in >= 0) ::close(in);
    if (!problem && ::fchmod(out, 0644) != 0) problem = Files::reason(errno);
    if (!problem && ::fsync(out) != 0) problem = Files::reason(errno);
    if (::close(out) != 0 && !problem) problem = Files::reason(errno);
    if (!problem && ::rename(temporary.c_str(), to.c_str()) != 0) problem = Files::reason(errno);
    if (problem) {
        ::unlink(temporary.c_str());
        return problem;
    }
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

// A chosen name that leaves nothing before ".zip" would be a hidden file named only by its ending; a
// name with an ending of its own ("crashes.v2") is still a ZIP file, and says so.
std::string withUsableName(const std::string& destination, Date made) {
    fs::path path(destination);
    if (path.filename() == ".zip") path.replace_filename(CrashExport::fileName(made));
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ending != ".zip") path += ".zip";
    return path.string();
}

}  // namespace

const Places& Places::live() {
    static const Places once{CrashReports::folder(), CrashReports::sources(), ulv::Places::logsFolder()};
    return once;
}

std::vector<Found> gather(const Places& places, const std::map<Suite::App, std::string>& bundles,
                          const CrashExport::Person& person, Date now) {
    std::map<std::string, SystemReport> system;  // the first folder's copy of a name wins
    for (const auto& folder : places.macOS)
        for (auto& [entry, changed] : reportsIn(folder, now)) system.try_emplace(entry.name, SystemReport{entry.path, changed});

    std::vector<Found> found;
    for (Suite::App app : Suite::allCases) {
        auto bundle = bundles.find(app);
        found.push_back(gatherOne(app, places, system,
                                  bundle == bundles.end() ? std::nullopt : std::optional<std::string>(bundle->second),
                                  person, now));
    }
    return found;
}

std::optional<std::string> moveReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    if (errno != EXDEV) return Files::reason(errno);
    auto problem = copyReplacing(from, to);
    if (!problem) ::unlink(from.c_str());
    return problem;
}

std::optional<std::string> write(const std::string& folderName, const std::string& readMe,
                                 const std::vector<Found>& found, const std::string& destination,
                                 const Seams& seams) {
    // The temporary folder is shared with every user here: the working folder is made ours alone.
    std::string working = seams.temporaryFolder() + "/crash-export-XXXXXX";
    if (::mkdtemp(working.data()) == nullptr)
        return "the working folder could not be made: " + Files::reason(errno);

    auto attempt = [&]() -> std::optional<std::string> {
        if (!ulv::Places::isSingleName(folderName)) return "\"" + folderName + "\" cannot name a folder";
        const std::string top = working + "/" + folderName;
        if (auto problem = makeFolder(top)) return problem;
        if (auto problem = writeFile(top + "/" + readMeName, readMe)) return problem;
        for (const auto& app : found) {
            if (app.reports.empty()) continue;
            const std::string folder = top + "/" + app.part.app;
            if (auto problem = makeFolder(folder)) return problem;
            for (const auto& [name, text] : app.reports)
                if (auto problem = writeFile(folder + "/" + name, text)) return problem;
            std::string log;
            for (const auto& line : app.log) log += line + "\n";
            if (auto problem = writeFile(folder + "/log.txt", log)) return problem;
        }
        const std::string made = working + "/made.zip";
        if (auto problem = seams.pack(top, made)) return "Couldn't create the ZIP file: " + *problem;
        if (auto problem = moveReplacing(made, destination))
            return "The ZIP file could not be put in its place: " + *problem;
        return std::nullopt;
    };
    auto problem = attempt();
    Files::removeFolder(working);
    return problem;
}

void run(const std::map<Suite::App, std::string>& locations, const Seams& seams) {
    MainThread::assertOn();
    const Date made = seams.now();
    const CrashExport::Person person = seams.person();
    const std::optional<std::string> hub = seams.hubBundle();

    std::map<Suite::App, std::string> bundles;
    for (const auto& [app, path] : locations) bundles[app] = fileNameOf(path);
    if (hub) bundles[Suite::App::hub] = fileNameOf(*hub);

    const std::vector<Found> found = gather(seams.places, bundles, person, seams.now());
    std::vector<CrashExport::AppPart> parts;
    std::size_t total = 0;
    for (const auto& app : found) {
        parts.push_back(app.part);
        total += app.reports.size();
    }
    if (total == 0) {
        seams.say(LogMessage("export crash reports: there are none"));
        seams.alert("No crash reports",
                    "No crash reports for " + std::string(Suite::hubName) + " apps were found on " +
                        std::string(PlaceNames::thisComputer) + ".");
        return;
    }
    if (!seams.confirm(CrashExport::contents(parts))) return;
    auto chosen = seams.choose(CrashExport::fileName(made));
    if (!chosen || chosen->empty()) return;
    const std::string destination = withUsableName(*chosen, made);

    std::vector<std::pair<std::string, std::string>> versions;
    for (Suite::App app : Suite::allCases) {
        std::optional<std::string> bundle = hub;
        if (app != Suite::App::hub) {
            auto it = locations.find(app);
            bundle = it == locations.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
        versions.emplace_back(std::string(Suite::name(app)), versionOf(bundle));
    }
    const std::string readMe =
        CrashExport::readMe(made, CrashExport::system(seams.systemVersion()), versions, parts);
    const std::string folderName = CrashExport::topFolder(fileNameOf(destination), made);

    if (auto problem = write(folderName, readMe, found, destination, seams)) {
        seams.say(LogMessage("export crash reports: not saved: ", privately(*problem)));
        seams.alert("The crash reports were not saved", *problem);
        return;
    }
    seams.say(LogMessage("export crash reports: saved ", total, " reports to ", privately(destination)));
    seams.reveal(destination);
}

}  // namespace ulv::marrowick::ExportCrashReports
