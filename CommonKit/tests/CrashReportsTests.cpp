// One pass of the crash-report intake over real folders: what it copies, lists, logs and keeps.
#include "CommonKit/Life/CrashReports.h"

#include "CommonCore/Crash/CrashReport.h"
#include "CommonCore/Log/LogStamp.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace ulv {
namespace {

using test::contentOf;

namespace fs = std::filesystem;

const std::string process = "Fennic";
const std::string bundleID = "com.quembly.fennic.dev";
const std::string bundleName = "Dulmere.app";

enum class Kind { crash, otherCrash, otherIdentifier, otherBundle, notACrash, damaged };

std::string reportText(Kind kind) {
    std::string id = kind == Kind::otherIdentifier ? "com.quembly.fennic" : bundleID;
    std::string bundle = kind == Kind::otherBundle ? "Elsewhere.app" : bundleName;
    std::string bug = kind == Kind::notACrash ? "288" : "309";
    std::string signal = kind == Kind::otherCrash ? "SIGSEGV" : "SIGABRT";
    if (kind == Kind::damaged) return "not a report";
    return "{\"app_name\":\"Fennic\",\"bug_type\":\"" + bug + "\",\"bundleID\":\"" + id + "\"}\n" +
           "{\"procPath\":\"/home/u/Applications/" + bundle + "/Contents/MacOS/Fennic\",\"pid\":42,"
           "\"exception\":{\"type\":\"EXC_CRASH\",\"signal\":\"" + signal + "\"}}";
}

struct Report {
    int source;  // 0: DiagnosticReports, 1: Retired
    std::string name;
    Kind kind;
    double age;  // seconds before the pass; negative: in the future
};

struct Copy {
    std::string name;
    double age;
};

struct IntakeCase {
    const char* name;
    std::vector<Report> reports;
    std::optional<std::string> lookedAtBefore;  // none: no list yet (a first intake)
    std::vector<Copy> copiesBefore;
    // Expectations.
    std::vector<std::string> copiesAfter;        // names in the program's folder, sorted
    std::optional<std::string> lookedAtAfter;    // none: no list file
    std::vector<std::string> loggedCopies;       // names whose crash sentence is logged, in order
    std::vector<std::string> loggedUnreadable;   // names logged as not read
    bool waiting = false;
    friend void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.name; }
};

constexpr double day = 86400;

class IntakePass : public testing::TestWithParam<IntakeCase> {
protected:
    void SetUp() override {
        sources_ = {root_ + "/DiagnosticReports", root_ + "/DiagnosticReports/Retired"};
        for (const auto& folder : sources_) fs::create_directories(folder);
        program_ = root_ + "/Marrowick/Reports/Fennic";
        logFile_ = root_ + "/Fennic.log";
        Log::setFile(logFile_);
        now_ = Date::fromUnix(std::floor(Date::now().unixSeconds()));
    }
    void TearDown() override { Log::setFile(std::nullopt); }

    void place(const std::string& path, const std::string& content, double age) {
        std::ofstream(path, std::ios::binary) << content;
        double when = now_.unixSeconds() - age;
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    std::vector<std::string> loggedMessages() {
        std::ifstream in(logFile_);
        std::vector<std::string> messages;
        for (std::string line; std::getline(in, line);) messages.push_back(line.substr(LogStamp::length + 1));
        return messages;
    }


    test::TemporaryFolder folder_{"crash-intake"};
    std::string root_ = folder_.path(), program_, logFile_;
    std::vector<std::string> sources_;
    Date now_;
};

TEST_P(IntakePass, CopiesListsLogsAndKeepsAsTheRulesSay) {
    const IntakeCase& c = GetParam();
    for (const Report& r : c.reports) place(sources_[r.source] + "/" + r.name, reportText(r.kind), r.age);
    if (c.lookedAtBefore || !c.copiesBefore.empty()) fs::create_directories(program_);
    if (c.lookedAtBefore) std::ofstream(program_ + "/looked-at") << *c.lookedAtBefore;
    for (const Copy& copy : c.copiesBefore) place(program_ + "/" + copy.name, "an older copy", copy.age);

    EXPECT_EQ(CrashReports::lookOnce(sources_, program_, process, bundleID, bundleName, now_), c.waiting);

    std::vector<std::string> copies;
    if (fs::is_directory(program_))
        for (const auto& entry : fs::directory_iterator(program_))
            if (entry.path().filename() != "looked-at") copies.push_back(entry.path().filename().string());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, c.copiesAfter);
    // Every copy is the report of that name from the first folder that holds it.
    for (const std::string& name : c.loggedCopies) {
        std::string from = fs::exists(sources_[0] + "/" + name) ? sources_[0] + "/" + name : sources_[1] + "/" + name;
        EXPECT_EQ(contentOf(program_ + "/" + name), contentOf(from)) << name;
    }

    std::optional<std::string> list;
    if (fs::exists(program_ + "/looked-at")) list = contentOf(program_ + "/looked-at");
    EXPECT_EQ(list, c.lookedAtAfter);

    std::vector<std::string> expected;
    for (const std::string& name : c.loggedUnreadable)
        expected.push_back("a crash report could not be read, and is left as it is: " + name);
    for (const std::string& name : c.loggedCopies) {
        CrashReport report = CrashReport::read(std::string_view(contentOf(program_ + "/" + name)), name);
        expected.push_back(report.line("Reports/Fennic/" + name));
    }
    EXPECT_EQ(loggedMessages(), expected);
}

const std::string a = "Fennic-2026-01-01-000000.ips";
const std::string b = "Fennic-2026-01-02-000000.ips";
const std::string gone = "Fennic-2025-06-01-000000.ips";

std::vector<Copy> copies(int count) {
    std::vector<Copy> made;
    for (int i = 0; i < count; ++i)
        made.push_back({"Fennic-2025-01-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "-000000.ips",
                        (40 - i) * day});  // the first is the oldest
    return made;
}
std::vector<std::string> namesOf(const std::vector<Copy>& list, std::size_t from, std::vector<std::string> more) {
    for (std::size_t i = from; i < list.size(); ++i) more.push_back(list[i].name);
    std::sort(more.begin(), more.end());
    return more;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntakePass,
    testing::Values(
        IntakeCase{"FirstIntakeListsTheOldUncopiedAndCopiesTheRecent",
                   {{0, a, Kind::crash, 10 * day}, {0, b, Kind::crash, 2 * day}},
                   std::nullopt, {}, {b}, a + "\n" + b + "\n", {b}, {}},
        IntakeCase{"FirstIntakeWithoutReportsMakesTheFolderAndAnEmptyList", {}, std::nullopt, {}, {}, "\n", {}, {}},
        IntakeCase{"ReportYoungerThanTheSettleTimeWaits", {{0, a, Kind::crash, 10}}, "\n", {}, {}, "\n", {}, {}, true},
        IntakeCase{"ReportExactlyAtTheSettleTimeIsTaken", {{0, a, Kind::crash, 30}}, "\n", {}, {a}, a + "\n", {a}, {}},
        IntakeCase{"ReportDatedInTheFutureWaits", {{0, a, Kind::crash, -100}}, "\n", {}, {}, "\n", {}, {}, true},
        IntakeCase{"SameNameInRetiredTakesTheDiagnosticReportsOne",
                   {{1, a, Kind::otherCrash, 60}, {0, a, Kind::crash, 60}}, "\n", {}, {a}, a + "\n", {a}, {}},
        IntakeCase{"OnlyInRetiredIsTaken", {{1, a, Kind::crash, 60}}, "\n", {}, {a}, a + "\n", {a}, {}},
        IntakeCase{"AnotherBundleIdentifierIsListedNotCopiedNotLogged", {{0, a, Kind::otherIdentifier, 60}}, "\n", {},
                   {}, a + "\n", {}, {}},
        IntakeCase{"AnotherBundleFolderIsListedNotCopiedNotLogged", {{0, a, Kind::otherBundle, 60}}, "\n", {}, {},
                   a + "\n", {}, {}},
        IntakeCase{"NotACrashIsListedNotCopiedNotLogged", {{0, a, Kind::notACrash, 60}}, "\n", {}, {}, a + "\n", {},
                   {}},
        IntakeCase{"UnreadableReportIsLoggedAndListed", {{0, a, Kind::damaged, 60}}, "\n", {}, {}, a + "\n", {}, {a}},
        IntakeCase{"ListedReportIsNotReadAgain", {{0, a, Kind::damaged, 60}}, a + "\n", {}, {}, a + "\n", {}, {}},
        IntakeCase{"OtherProcessesReportsAreNotLookedAt",
                   {{0, "Fennicx-2026-01-01-000000.ips", Kind::crash, 60}, {0, "Orrelan-2026-01-01-000000.ips", Kind::crash, 60}},
                   "\n", {}, {}, "\n", {}, {}},
        IntakeCase{"GoneNameLeavesTheListWhenItIsWritten", {{0, b, Kind::crash, 60}}, gone + "\n", {}, {b}, b + "\n",
                   {b}, {}},
        IntakeCase{"NothingToLookAtLeavesTheListUntouched", {{0, a, Kind::crash, 60}}, "zz\n" + a + "\n" + gone + "\n",
                   {}, {}, "zz\n" + a + "\n" + gone + "\n", {}, {}},
        IntakeCase{"CopyIntoAFullFolderRemovesTheOldest", {{0, b, Kind::crash, 60}}, "\n", copies(20),
                   namesOf(copies(20), 1, {b}), b + "\n", {b}, {}},
        IntakeCase{"NoCopyLeavesAnOverfullFolderAlone", {}, "\n", copies(22), namesOf(copies(22), 0, {}), "\n", {}, {}},
        IntakeCase{"CopyReplacesAKeptCopyOfTheSameName", {{0, b, Kind::crash, 60}}, "\n", {{b, 5 * day}}, {b},
                   b + "\n", {b}, {}}),
    [](const testing::TestParamInfo<IntakeCase>& info) { return std::string{info.param.name}; });

TEST(IntakeFolder, ThatCannotBeMadeIsLoggedAsPrivateAndEndsThePassWithoutASecond) {
    test::TemporaryFolder folder{"crash-intake"};
    const std::string& root = folder.path();
    fs::create_directories(root + "/DiagnosticReports");
    std::ofstream(root + "/DiagnosticReports/" + a) << reportText(Kind::crash);
    std::ofstream(root + "/DiagnosticReports/" + b) << reportText(Kind::crash);  // changed now: settling
    std::ofstream(root + "/Reports") << "a file where the folder should be";
    Log::setFile(root + "/Fennic.log");
    Date now = Date::now().adding(3600);
    struct timespec times[2] = {{static_cast<time_t>(now.unixSeconds()), 0}, {static_cast<time_t>(now.unixSeconds()), 0}};
    utimensat(AT_FDCWD, (root + "/DiagnosticReports/" + b).c_str(), times, 0);

    EXPECT_FALSE(CrashReports::lookOnce({root + "/DiagnosticReports"}, root + "/Reports/Fennic", process, bundleID,
                                        bundleName, now));
    std::ifstream in(root + "/Fennic.log");
    std::string line;
    std::getline(in, line);
    EXPECT_TRUE(line.substr(LogStamp::length + 1).starts_with(std::string("the folder for crash reports could not be made: ") +
                                                              std::string(LogMessage::privateStart)))
        << line;
    EXPECT_FALSE(std::getline(in, line)) << "one line only";
    Log::setFile(std::nullopt);
}

TEST(IntakeFolder, AThousandNewReportsAreListedInOneWriteAndOnlyTheNewestKeptAreRead) {
    test::TemporaryFolder folder{"crash-intake"};
    const std::string& root = folder.path();
    fs::create_directories(root + "/DiagnosticReports");
    fs::create_directories(root + "/Reports/Fennic");
    std::ofstream(root + "/Reports/Fennic/looked-at") << "\n";
    Date now = Date::now().adding(3600);
    std::string listed;
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Fennic-2026-01-01-%06d.ips", i);
        const std::string path = root + "/DiagnosticReports/" + name;
        std::ofstream(path) << reportText(Kind::crash);
        const auto seconds = static_cast<time_t>(now.unixSeconds()) - 100000 + i;
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
        listed += std::string(name) + "\n";
    }
    Log::setFile(root + "/Fennic.log");

    CrashReports::lookOnce({root + "/DiagnosticReports"}, root + "/Reports/Fennic", process, bundleID, bundleName, now);
    Log::setFile(std::nullopt);

    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(root + "/Reports/Fennic"))
        if (entry.path().extension() == ".ips") copies.push_back(entry.path().filename().string());
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), CrashReports::keep);
    EXPECT_EQ(copies.front(), "Fennic-2026-01-01-000980.ips") << "the newest are kept";
    const std::string logged = contentOf(root + "/Fennic.log");
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 20) << "only the kept ones are read, copied and logged";
    EXPECT_EQ(contentOf(root + "/Reports/Fennic/looked-at"), listed);
}

TEST(IntakeFolder, ALookedAtListLinkedToADeviceReadsAsEmptyWithinItsBound) {
    test::TemporaryFolder folder{"crash-intake"};
    const std::string& root = folder.path();
    fs::create_directories(root + "/DiagnosticReports");
    fs::create_directories(root + "/Reports/Fennic");
    std::ofstream(root + "/DiagnosticReports/" + a) << reportText(Kind::crash);
    Date now = Date::now().adding(3600);
    fs::create_symlink("/dev/zero", root + "/Reports/Fennic/looked-at");
    Log::setFile(root + "/Fennic.log");
    const long before = test::peakMemoryKiB();

    CrashReports::lookOnce({root + "/DiagnosticReports"}, root + "/Reports/Fennic", process, bundleID, bundleName, now);

    // Bound: the pass takes no more than 64 MiB beyond the program's own peak.
    EXPECT_LT(test::peakMemoryKiB() - before, test::memoryBoundKiB);
    EXPECT_TRUE(fs::exists(root + "/Reports/Fennic/" + a)) << "a list that exists but does not read is no first intake";
    EXPECT_FALSE(fs::is_symlink(root + "/Reports/Fennic/looked-at"));
    EXPECT_EQ(contentOf(root + "/Reports/Fennic/looked-at"), a + "\n");
    Log::setFile(std::nullopt);
}

}  // namespace
}  // namespace ulv
