// The crash export over real folders, read back with libzip: what the archive holds and where it
// lands, what the user is asked and told, and that no working folder outlives a run.
#include "CommonCore/Log/LogStamp.h"
#include "CommonKit/Life/Log.h"
#include "MarrowickKit/Export/ExportCrashReports.h"
#include "MarrowickKit/Export/ZipWriter.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/Files.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

const Date crash = Date::fromUnix(1'798'365'300);  // 2026-12-27 10:35:00 UTC
const Date made = crash.adding(7200);

std::string utcStamp(Date at) {
    const auto seconds = static_cast<std::time_t>(at.unixSeconds());
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

std::map<std::string, std::string> readArchive(const std::string& path) {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string bytes(stat.size, '\0');
        if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

std::vector<std::string> namesIn(const std::map<std::string, std::string>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) names.push_back(name);
    return names;
}

class ExportCrashReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto folder : {kept(""), system(), system() + "/Retired", logs(), temporary(), saves()})
            fs::create_directories(folder);
        seams_.places = {folder_.path() + "/Logs/Marrowick/Reports",
                         {system(), system() + "/Retired"},
                         logs()};
        seams_.now = [] { return made; };
        seams_.person = [this] { return person(); };
        seams_.hubBundle = [] { return std::optional<std::string>(); };
        seams_.systemVersion = [] { return std::string("6.1.0-test"); };
        seams_.confirm = [this](const std::vector<std::string>& contents) {
            asked_.push_back(contents);
            return answer_;
        };
        seams_.choose = [this](const std::string& suggested) -> std::optional<std::string> {
            suggested_.push_back(suggested);
            if (!chosen_) return std::nullopt;
            return saves() + "/" + *chosen_;
        };
        seams_.alert = [this](const std::string& message, const std::string& informative) {
            alerts_.push_back(message + " | " + informative);
        };
        seams_.reveal = [this](const std::string& file) { revealed_.push_back(file); };
        seams_.temporaryFolder = [this] { return temporary(); };
        seams_.pack = ZipWriter::pack;
        seams_.say = [this](const LogMessage& message) { logged_.push_back(message.text()); };
    }

    CrashExport::Person person() const {
        return CrashExport::Person::make(home(), "zoe", "Zo\u00EB Lund", "zoes-laptop");
    }
    std::string home() const { return folder_.path() + "/home/zoe"; }
    std::string kept(const std::string& code) const { return folder_.path() + "/Logs/Marrowick/Reports/" + code; }
    std::string system() const { return folder_.path() + "/Logs/DiagnosticReports"; }
    std::string logs() const { return folder_.path() + "/Logs"; }
    std::string temporary() const { return folder_.path() + "/tmp"; }
    std::string saves() const { return folder_.path() + "/Desktop"; }

    std::string report(const std::string& code, Date at, const std::string& bundleID, const std::string& bundle) const {
        return "{\"app_name\":\"" + code + "\",\"name\":\"" + code + "\",\"bug_type\":\"309\",\"bundleID\":\"" +
               bundleID + "\"}\n{\"procPath\":\"" + home() + "/Applications/Ulvastra Apps/" + bundle +
               "/Contents/MacOS/" + code + "\",\"procName\":\"" + code + "\",\"captureTime\":\"" + utcStamp(at) +
               "\",\"pid\":4242}\n";
    }
    std::string fennicReport(Date at) const { return report("Fennic", at, "com.quembly.fennic.dev", "Dulmere.app"); }

    static void write(const std::string& path, const std::string& text, std::optional<Date> changed = std::nullopt) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        if (changed) {
            const auto seconds = static_cast<time_t>(changed->unixSeconds());
            timespec times[2] = {{seconds, 0}, {seconds, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }

    std::vector<std::string> leftInTemporary() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(temporary())) left.push_back(entry.path().filename().string());
        return left;
    }

    void run(const std::map<Suite::App, std::string>& locations = {}) { ExportCrashReports::run(locations, seams_); }

    test::TemporaryFolder folder_{"export-test"};
    ExportCrashReports::Seams seams_;
    bool answer_ = true;
    std::optional<std::string> chosen_ = "Mine.zip";
    std::vector<std::vector<std::string>> asked_;
    std::vector<std::string> suggested_;
    std::vector<std::string> alerts_;
    std::vector<std::string> revealed_;
    std::vector<std::string> logged_;
};

TEST_F(ExportCrashReportsTest, TheArchiveHoldsTheReadMeAndEachCrashedAppsCleanedReportsAndLogWindow) {
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    write(kept("Marrowick") + "/Marrowick-2026-12-27-103000.ips",
          report("Marrowick", crash.adding(-300), "com.quembly.marrowick.dev", "Ulvastra.app"), crash);
    write(logs() + "/Fennic.log",
          LogStamp::text(crash.adding(-7200)) + " too early\n" + LogStamp::text(crash.adding(-1800)) +
              " zoe rolled up \u2068" + home() + "/notes.txt\u2069\n" + LogStamp::text(crash.adding(30)) +
              " just after\n" + LogStamp::text(crash.adding(120)) + " too late\n");

    run();

    ASSERT_EQ(revealed_, std::vector<std::string>{saves() + "/Mine.zip"});
    const auto entries = readArchive(saves() + "/Mine.zip");
    EXPECT_EQ(namesIn(entries), (std::vector<std::string>{"Mine/", "Mine/Dulmere/", "Mine/Dulmere/Fennic-2026-12-27-103500.ips",
                                                          "Mine/Dulmere/log.txt", "Mine/Read Me.txt", "Mine/Ulvastra/",
                                                          "Mine/Ulvastra/Marrowick-2026-12-27-103000.ips",
                                                          "Mine/Ulvastra/log.txt"}));
    const std::vector<CrashExport::AppPart> parts{{"Dulmere", {"Fennic-2026-12-27-103500.ips"}, 2},
                                                  {"Ulvastra", {"Marrowick-2026-12-27-103000.ips"}, 0}};
    std::vector<std::pair<std::string, std::string>> versions;
    for (Suite::App app : Suite::allCases) versions.emplace_back(std::string(Suite::name(app)), "not installed");
    EXPECT_EQ(entries.at("Mine/Read Me.txt"), CrashExport::readMe(made, "6.1.0-test", versions, parts));
    EXPECT_EQ(entries.at("Mine/Dulmere/log.txt"), LogStamp::text(crash.adding(-1800)) + " <user> rolled up <private>\n" +
                                                      LogStamp::text(crash.adding(30)) + " just after\n");
    EXPECT_EQ(entries.at("Mine/Ulvastra/log.txt"), "");
    const std::string& cleaned = entries.at("Mine/Dulmere/Fennic-2026-12-27-103500.ips");
    EXPECT_EQ(cleaned, CrashExport::report(fennicReport(crash), person()).value());
    EXPECT_EQ(cleaned.find(home()), std::string::npos);
    EXPECT_EQ(cleaned.find("zoe"), std::string::npos);
    EXPECT_EQ(asked_, (std::vector<std::vector<std::string>>{CrashExport::contents(parts)}));
    EXPECT_EQ(suggested_, std::vector<std::string>{CrashExport::fileName(made)});
    EXPECT_EQ(logged_, std::vector<std::string>{"export crash reports: saved 2 reports to " + saves() + "/Mine.zip"});
    EXPECT_TRUE(alerts_.empty());
    EXPECT_TRUE(leftInTemporary().empty());
}

TEST_F(ExportCrashReportsTest, TheTopFolderIsNamedLikeTheChosenFileAndAnExistingFileIsReplaced) {
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    const std::string byDefault = CrashExport::fileName(made);
    const std::string defaultFolder = byDefault.substr(0, byDefault.size() - 4);
    struct Case {
        std::string chosen;
        std::string saved;
        std::string top;
    };
    for (const Case& c : std::vector<Case>{{byDefault, byDefault, defaultFolder},
                                           {"Renamed.zip", "Renamed.zip", "Renamed"},
                                           {"crashes.v2", "crashes.v2.zip", "crashes.v2"},
                                           {".zip", byDefault, defaultFolder}}) {
        SCOPED_TRACE(c.chosen);
        write(saves() + "/" + c.saved, "an older file");
        chosen_ = c.chosen;
        revealed_.clear();
        run();
        EXPECT_EQ(revealed_, std::vector<std::string>{saves() + "/" + c.saved});
        const auto entries = readArchive(saves() + "/" + c.saved);
        EXPECT_TRUE(entries.contains(c.top + "/Read Me.txt")) << testing::PrintToString(namesIn(entries));
        EXPECT_FALSE(fs::exists(saves() + "/.zip"));
        fs::remove(saves() + "/" + c.saved);
    }
}

TEST_F(ExportCrashReportsTest, TheTwentyMostRecentlyChangedReportsGoInOrderedByName) {
    std::vector<std::string> expected;
    for (int i = 0; i < 25; ++i) {
        // Names run against age, so that the newest are not simply the last by name.
        const std::string name = "Fennic-2026-12-27-1000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ips";
        write(kept("Fennic") + "/" + name, fennicReport(crash), crash.adding(-60.0 * i));
        if (i < 20) expected.push_back("Mine/Dulmere/" + name);
    }
    run();
    std::vector<std::string> reports;
    for (const auto& name : namesIn(readArchive(saves() + "/Mine.zip")))
        if (name.ends_with(".ips")) reports.push_back(name);
    EXPECT_EQ(reports, expected);
}

TEST_F(ExportCrashReportsTest, SystemReportsGoInOnlyWhenTheAppHasNotLookedAtThemAndTheyAreItsCrashes) {
    const std::map<Suite::App, std::string> installed{{Suite::App::fennic, "/Applications/Ulvastra Apps/Dulmere.app"}};
    write(kept("Fennic") + "/looked-at", "Fennic-2026-12-27-090000.ips\n");
    write(system() + "/Fennic-2026-12-27-090000.ips", fennicReport(crash), crash);  // looked at
    write(system() + "/Retired/Fennic-2026-12-27-100000.ips", fennicReport(crash), crash);  // new
    write(system() + "/Fennic-2026-12-27-110000.ips",
          report("Fennic", crash, "com.quembly.fennic.dev", "Elsewhere.app"), crash);  // another bundle's
    write(system() + "/Fennic-2026-12-27-120000.ips", "not a report", crash);
    // Any program may leave a huge file there: it is passed over, not read in whole.
    write(system() + "/Fennic-2026-12-27-130000.ips", fennicReport(crash) + std::string(9u << 20, ' '), crash);
    run(installed);
    std::vector<std::string> reports;
    for (const auto& name : namesIn(readArchive(saves() + "/Mine.zip")))
        if (name.ends_with(".ips")) reports.push_back(name);
    EXPECT_EQ(reports, std::vector<std::string>{"Mine/Dulmere/Fennic-2026-12-27-100000.ips"});
}

TEST_F(ExportCrashReportsTest, AThousandNewSystemReportsAreReadNewestFirstOnlyUntilTheTwentyKeptAreFound) {
    const std::map<Suite::App, std::string> bundles{{Suite::App::fennic, "Dulmere.app"}};
    write(kept("Fennic") + "/looked-at", "\n");
    // 100 KB each, as a report may be: the thousand together far more than the bound.
    const std::string padding(100'000, ' ');
    std::vector<std::string> newest;
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Fennic-2026-12-27-%06d.ips", i);
        write(system() + "/" + name, fennicReport(crash) + padding, crash.adding(-1000.0 + i));
        if (i >= 980) newest.push_back(name);
    }
    const long before = test::peakMemoryKiB();
    auto found = ExportCrashReports::gather(seams_.places, bundles, person(), made);
    // Bound: no more than 64 MiB beyond the program's own peak.
    EXPECT_LT(test::peakMemoryKiB() - before, test::memoryBoundKiB);
    std::vector<std::string> names;
    for (const auto& app : found)
        for (const auto& [name, text] : app.reports) names.push_back(name);
    EXPECT_EQ(names, newest);
}

TEST_F(ExportCrashReportsTest, AReportNestedTooDeepIsLeftOutWithOneLogLine) {
    const std::string logFile = folder_.path() + "/Marrowick.log";
    Log::setFile(logFile);
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    const std::string deep = "{\"app_name\":\"Fennic\",\"bug_type\":\"309\"}\n{\"threads\":" +
                             std::string(200000, '[') + std::string(200000, ']') + "}";
    write(kept("Fennic") + "/Fennic-2026-12-27-103600.ips", deep, crash);
    auto found = ExportCrashReports::gather(seams_.places, {}, person(), made);
    Log::setFile(std::nullopt);
    std::vector<std::string> names;
    for (const auto& app : found)
        for (const auto& [name, text] : app.reports) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"Fennic-2026-12-27-103500.ips"});
    const std::string logged = test::contentOf(logFile);
    EXPECT_NE(logged.find("export crash reports: left out, as it cannot be cleaned: Fennic-2026-12-27-103600.ips"), std::string::npos);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
}

TEST_F(ExportCrashReportsTest, WithoutReportsOnlyTheNoCrashReportsAlertShows) {
    // Not installed, so the system folder's report is not looked at; a damaged kept copy counts for nothing.
    write(system() + "/Fennic-2026-12-27-100000.ips", fennicReport(crash), crash);
    write(kept("Orrelan") + "/Orrelan-2026-12-27-100000.ips", "{}", crash);
    run();
    EXPECT_EQ(alerts_, std::vector<std::string>{"No crash reports | No crash reports for Ulvastra apps were found on this computer."});
    EXPECT_EQ(logged_, std::vector<std::string>{"export crash reports: there are none"});
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(suggested_.empty());
}

TEST_F(ExportCrashReportsTest, DecliningOrCancellingWritesAndLogsNothing) {
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    for (bool atConfirmation : {true, false}) {
        answer_ = !atConfirmation;
        chosen_ = std::nullopt;
        run();
        EXPECT_EQ(suggested_.size(), atConfirmation ? 0u : 1u);
        EXPECT_TRUE(fs::is_empty(saves()));
        EXPECT_TRUE(logged_.empty());
        EXPECT_TRUE(alerts_.empty());
        suggested_.clear();
    }
}

TEST_F(ExportCrashReportsTest, AFailureShowsItsAlertAndLeavesNoWorkingFolderBehind) {
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    write(folder_.path() + "/a-file", "");
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string problem;
    };
    const std::vector<Case> cases{
        {"no working folder", [&] { seams_.temporaryFolder = [&] { return folder_.path() + "/a-file"; }; },
         "the working folder could not be made: Not a directory"},
        {"the writer fails",
         [&] {
             seams_.pack = [](const std::string& folder, const std::string& zip) {
                 ZipWriter::pack(folder, zip);
                 return std::optional<std::string>("No space left on device");
             };
         },
         "Couldn't create the ZIP file: No space left on device"},
        {"the destination is a folder", [&] { fs::create_directories(saves() + "/Mine.zip/inside"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        alerts_.clear();
        logged_.clear();
        c.arrange();
        run();
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_TRUE(alerts_[0].starts_with("The crash reports were not saved | " + c.problem)) << alerts_[0];
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_TRUE(logged_[0].starts_with("export crash reports: not saved: " + c.problem)) << logged_[0];
        EXPECT_TRUE(revealed_.empty());
        EXPECT_TRUE(leftInTemporary().empty());
        EXPECT_FALSE(fs::is_regular_file(saves() + "/Mine.zip"));
    }
}

TEST_F(ExportCrashReportsTest, ADestinationOnAnotherFileSystemIsReachedByACopyAndARename) {
    struct stat here {}, there {};
    ASSERT_EQ(::stat("/dev/shm", &there), 0);
    ASSERT_EQ(::stat(folder_.path().c_str(), &here), 0);
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm and /tmp are one file system here";
    test::TemporaryFolder working("export-work", "/dev/shm");
    seams_.temporaryFolder = [&] { return working.path(); };
    write(kept("Fennic") + "/Fennic-2026-12-27-103500.ips", fennicReport(crash), crash);
    write(saves() + "/Mine.zip", "an older file");
    run();
    EXPECT_TRUE(alerts_.empty()) << alerts_[0];
    EXPECT_TRUE(readArchive(saves() + "/Mine.zip").contains("Mine/Dulmere/log.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(saves()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(working.path()));
}

// The read-me names the system by its own name, as its os-release file gives it, not the kernel's version.
TEST(ExportCrashReportsLive, TheSystemIsNamedAsItsOsReleaseFileNamesIt) {
    std::string pretty;
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("PRETTY_NAME=")) pretty = line.substr(12);
        if (!pretty.empty()) break;
    }
    if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'')) pretty = pretty.substr(1, pretty.size() - 2);
    ASSERT_FALSE(pretty.empty()) << "this system has no os-release name";
    EXPECT_EQ(ExportCrashReports::Seams::live().systemVersion(), pretty);
}

}  // namespace
}  // namespace ulv::marrowick
