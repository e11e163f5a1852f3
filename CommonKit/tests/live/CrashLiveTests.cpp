// A bundled program that crashes leaves a report the reader reads, and its next launch takes it in.
#include "BundledProbe.h"

#include "CommonCore/Crash/CrashReport.h"
#include "CommonCore/Log/LogStamp.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;
using test::contentOf;

namespace fs = std::filesystem;

struct CrashCase {
    const char* name;
    const char* request;
    int signal;
    std::string exception;
    std::optional<std::int64_t> thread;  // the main thread is 0; another names none
    friend void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }
};

// The GNU build identifier of an executable as binutils reads it; none when it has none.
std::optional<std::string> buildIdentifierOf(const std::string& executable) {
    const std::string text =
        test::ChildProcess::run({"readelf", "-n", executable}, std::nullopt, test::ChildProcess::Stream::discarded).output;
    std::size_t at = text.find("Build ID: ");
    if (at == std::string::npos) return std::nullopt;
    at += 10;
    return text.substr(at, text.find('\n', at) - at);
}

class CrashFromABundle : public BundledProbe, public testing::WithParamInterface<CrashCase> {
protected:
    std::string reportsFolder() const { return Places::diagnosticReportsFolder(environment()); }

    std::vector<std::string> reports() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(reportsFolder(), error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Moves a file's change date into the past, as if it had been written that long ago.
    static void age(const std::string& path, double seconds) {
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        struct timespec times[2] = {{status.st_mtim.tv_sec - static_cast<time_t>(seconds), 0},
                                    {status.st_mtim.tv_sec - static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
};

TEST_P(CrashFromABundle, EndsByItsSignalAndLeavesAReportOfThatCrash) {
    const CrashCase& c = GetParam();
    // The sanitizer gives threads signal stacks of its own, which a release build has not: keep them
    // out, so that the report rests on the program's own.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    variables_["ASAN_OPTIONS"] = std::string(sanitizerOptions ? sanitizerOptions : "") + ":use_sigaltstack=0";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev", {{"CFBundleVersion", Plist("212")}});
    Ran ran = run(probe, {c.request});
    ASSERT_TRUE(WIFSIGNALED(ran.status));
    EXPECT_EQ(WTERMSIG(ran.status), c.signal);

    std::vector<std::string> names = reports();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(CrashReport::isNamed(names[0], "Fennic")) << names[0];
    std::string bytes = contentOf(reportsFolder() + "/" + names[0]);
    CrashReport report = CrashReport::read(std::string_view(bytes), names[0]);
    EXPECT_EQ(report.appName, "Fennic");
    EXPECT_EQ(report.bugType, "309");
    EXPECT_EQ(report.bundleID, "com.quembly.fennic.dev");
    EXPECT_EQ(report.build, "212");
    EXPECT_EQ(report.bundle, "Dulmere.app");
    EXPECT_EQ(report.exception, c.exception);
    EXPECT_EQ(report.thread, c.thread);
    EXPECT_EQ(report.binary, buildIdentifierOf(probe));
    EXPECT_TRUE(report.pid.has_value() && *report.pid > 0);
    ASSERT_TRUE(report.crashedAt.has_value());
    EXPECT_LE(std::abs(Date::now().since(*report.crashedAt)), 600) << "the report carries the moment";
    EXPECT_TRUE(report.isCrash("Fennic", "com.quembly.fennic.dev", "Dulmere.app"));
}

INSTANTIATE_TEST_SUITE_P(Table, CrashFromABundle,
                         testing::Values(CrashCase{"Abort", "crash-abort", SIGABRT, "EXC_CRASH (SIGABRT)", 0},
                                         CrashCase{"MemoryFault", "crash-fault", SIGSEGV, "EXC_BAD_ACCESS (SIGSEGV)", 0},
                                         CrashCase{"Trap", "crash-trap", SIGTRAP, "EXC_BREAKPOINT (SIGTRAP)", 0},
                                         CrashCase{"AbortOnAnotherThread", "crash-on-a-thread", SIGABRT,
                                                   "EXC_CRASH (SIGABRT)", std::nullopt},
                                         CrashCase{"StackOverflowOnAWorker", "crash-overflow-on-a-worker", SIGSEGV,
                                                   "EXC_BAD_ACCESS (SIGSEGV)", std::nullopt}),
                         [](const testing::TestParamInfo<CrashCase>& info) { return std::string{info.param.name}; });

class CrashIntakeFromABundle : public CrashFromABundle {};

TEST_F(CrashIntakeFromABundle, NextLaunchCopiesListsAndLogsTheReportAndKeepsTwenty) {
    fs::create_directories(logsFolder());
    std::string programFolder = Places::suiteReportsFolder(environment()) + "/Fennic";
    fs::create_directories(programFolder);
    std::ofstream(programFolder + "/looked-at") << "\n";
    std::vector<std::string> kept;
    for (int i = 10; i < 30; ++i) {
        std::string name = "Fennic-2025-01-" + std::to_string(i) + "-000000.ips";
        std::ofstream(programFolder + "/" + name) << "an earlier copy";
        age(programFolder + "/" + name, (40 - i) * 86400.0);
        if (i > 10) kept.push_back(name);  // the oldest goes
    }

    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_TRUE(WIFSIGNALED(run(probe, {"crash-abort"}).status));
    std::vector<std::string> names = reports();
    ASSERT_EQ(names.size(), 1u);
    std::string name = names[0];
    age(reportsFolder() + "/" + name, 120);  // long enough ago to have settled

    Ran ran = run(probe, {"intake"});
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0);

    kept.push_back(name);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(programFolder))
        if (entry.path().filename() != "looked-at") copies.push_back(entry.path().filename().string());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, kept);
    EXPECT_EQ(contentOf(programFolder + "/" + name), contentOf(reportsFolder() + "/" + name));
    EXPECT_EQ(contentOf(programFolder + "/looked-at"), name + "\n");

    std::string bytes = contentOf(reportsFolder() + "/" + name);
    std::string sentence = CrashReport::read(std::string_view(bytes), name).line("Reports/Fennic/" + name);
    std::string log = contentOf(logsFolder() + "/Fennic.log");
    ASSERT_GT(log.size(), LogStamp::length + 1);
    EXPECT_EQ(log.substr(LogStamp::length + 1), sentence + "\n");
    EXPECT_TRUE(sentence.starts_with("crashed at ")) << sentence;
}

TEST_F(CrashIntakeFromABundle, OutsideABundleMakesNoFolderNoListAndNoLine) {
    fs::create_directories(logsFolder());
    fs::create_directories(reportsFolder());
    std::ofstream(reportsFolder() + "/CommonKitProbe-2026-01-01-000000.ips") << "anything";
    Ran ran = run(ULV_COMMONKIT_PROBE, {"intake"});
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0);
    EXPECT_FALSE(fs::exists(Places::suiteReportsFolder(environment())));
    for (const auto& entry : fs::directory_iterator(logsFolder()))
        EXPECT_EQ(entry.path().filename(), "DiagnosticReports") << "no log file is written";
}

}  // namespace
}  // namespace ulv
