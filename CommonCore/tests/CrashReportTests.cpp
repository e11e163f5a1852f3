// Crash reports: reading good and damaged files, the crash test and the log sentence.
#include "CommonCore/Crash/CrashReport.h"

#include "TestSupport/PeakMemory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <variant>

namespace ulv {

// Readable failures: every field by name.
void PrintTo(const CrashReport& r, std::ostream* os) {
    auto opt = [](const auto& v) {
        std::ostringstream out;
        if (v) {
            out << *v;
        } else {
            out << "-";
        }
        return out.str();
    };
    *os << "{file " << r.file << ", appName " << r.appName << ", bugType " << r.bugType << ", isSimulated "
        << r.isSimulated << ", bundleID " << opt(r.bundleID) << ", build " << opt(r.build) << ", binary "
        << opt(r.binary) << ", crashedAt "
        << (r.crashedAt ? std::to_string(r.crashedAt->unixSeconds()) : std::string("-")) << ", bundle "
        << opt(r.bundle) << ", exception " << opt(r.exception) << ", thread " << opt(r.thread) << ", pid "
        << opt(r.pid) << "}";
}

namespace {

using Case = CrashReport::Damaged::Case;

std::string contents(const std::string& name) {
    std::ifstream in(std::string(ULV_TEST_DATA) + "/crash-reports/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What reading gave: the report, or the case it was damaged in.
std::variant<CrashReport, Case> outcome(std::string_view bytes, std::string file) {
    try {
        return CrashReport::read(bytes, std::move(file));
    } catch (const CrashReport::Damaged& damaged) {
        return damaged.reason;
    }
}

Date at(double unixSeconds) { return Date::fromUnix(unixSeconds); }

CrashReport fennic() {
    CrashReport r;
    r.file = "Fennic-2026-12-21-042909.ips";
    r.appName = "Fennic";
    r.bugType = "309";
    r.bundleID = "com.quembly.fennic";
    r.build = "142";
    r.binary = "3f2a9c1e-77b0-4d1a-9e55-0c1d2e3f4a5b";
    r.crashedAt = at(1797827348);  // the body's capture time, 05:29:08 at +0100, before the header's time stamp
    r.bundle = "Fennic.app";
    r.exception = "EXC_BAD_ACCESS (SIGSEGV)";
    r.thread = 0;
    r.pid = 48213;
    return r;
}

CrashReport orrelan() {
    CrashReport r;
    r.file = "Orrelan-2026-12-20-101500.ips";
    r.appName = "Orrelan";
    return r;
}

CrashReport shadeHelper() {
    CrashReport r;
    r.file = "ShadeHelper-2026-12-19-230000.ips";
    r.appName = "ShadeHelper";
    r.bugType = "309";
    r.isSimulated = true;
    r.bundleID = "com.quembly.fennic.shade-helper";
    r.build = "77";
    r.binary = "";
    r.crashedAt = at(1797750000);  // the header's 23:00 at -0800, as the capture time is of another shape
    r.bundle = "ShadeHelper.app";
    r.exception = "EXC_CRASH";
    r.thread = 3;
    r.pid = std::numeric_limits<std::int32_t>::max();
    return r;
}

CrashReport zentrel() {
    CrashReport r;
    r.file = "Zentrel-2026-12-18-080000.ips";
    r.appName = "Zentrel";
    r.binary = "abcdef";
    r.pid = std::numeric_limits<std::int32_t>::min();
    return r;
}

TEST(CrashReport, ReadsReportFilesOrSaysHowTheyAreDamaged) {
    struct Row {
        const char* file;
        std::variant<CrashReport, Case> expected;
    };
    const Row table[] = {
        {"Fennic-2026-12-21-042909.ips", fennic()},
        {"Orrelan-2026-12-20-101500.ips", orrelan()},          // a header naming the process, an empty body
        {"ShadeHelper-2026-12-19-230000.ips", shadeHelper()},  // every field from its fallback
        {"Zentrel-2026-12-18-080000.ips", zentrel()},          // values of the wrong types count as missing
        {"not-utf8.ips", Case::notText},
        {"overlong-utf8.ips", Case::notText},
        {"surrogate-utf8.ips", Case::notText},
        {"empty.ips", Case::noHeader},
        {"header-not-json.ips", Case::noHeader},
        {"header-not-object.ips", Case::noHeader},
        {"header-without-name.ips", Case::noHeader},
        {"header-crlf.ips", Case::noHeader},
        {"header-only.ips", Case::noBody},
        {"header-only-line-feed.ips", Case::noBody},
        {"body-truncated.ips", Case::noBody},
        {"body-not-object.ips", Case::noBody},
        {"body-two-objects.ips", Case::noBody},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(outcome(contents(row.file), row.file), row.expected);
    }
}

TEST(CrashReport, DamageNeverEscapesAsAnythingButDamaged) {
    // The JSON reader's own failures, deep nesting among them, arrive only as the two cases.
    const std::string deep(100000, '[');
    struct Row {
        std::string bytes;
        Case expected;
    };
    const Row table[] = {
        {"{\"name\":\"A\"", Case::noHeader},
        {deep, Case::noHeader},
        {"{\"name\":\"A\"}\n" + deep, Case::noBody},
        {"{\"name\":\"A\"}\n{\"x\":\"\\ud800\"}", Case::noBody},
        {"{\"name\":\"A\"}\n{\"x\":1e999999}", Case::noBody},
        {"{\"name\":\"A\"}\n\"text\"", Case::noBody},
        {"{\"name\":\"A\"}\n", Case::noBody},
        {"\n{\"name\":\"A\"}\n{}", Case::noHeader},
        {std::string("{\"name\":\"A\"}\0\n{}", 16), Case::noHeader},
        {"{\"name\":null,\"app_name\":false}\n{}", Case::noHeader},
        {"{\"name\":\"A\"}\n{}\xF4\x90\x80\x80", Case::notText},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.bytes.substr(0, 40));
        EXPECT_EQ(outcome(row.bytes, "x.ips"), (std::variant<CrashReport, Case>(row.expected)));
    }
}

TEST(CrashReport, AReportNestedDeeperThanTheBoundIsDamagedWithinItsMemory) {
    const long before = test::peakMemoryKiB();
    const std::string header = "{\"app_name\":\"Fennic\",\"bug_type\":\"309\"}\n";
    for (std::size_t depth : {std::size_t{65}, std::size_t{200000}}) {
        const std::string deep = header + "{\"threads\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        try {
            CrashReport::read(std::string_view(deep), "Fennic-2026-01-01-000000.ips");
            ADD_FAILURE() << depth << " deep was read";
        } catch (const CrashReport::Damaged& damaged) {
            EXPECT_EQ(damaged, CrashReport::Damaged(CrashReport::Damaged::noBody)) << depth;
        }
    }
    const std::string shallow = header + "{\"threads\":" + std::string(60, '[') + std::string(60, ']') + "}";
    EXPECT_NO_THROW(CrashReport::read(std::string_view(shallow), "Fennic-2026-01-01-000000.ips"));
    // Bound: no more than 64 MiB beyond the program's own peak.
    EXPECT_LT(test::peakMemoryKiB() - before, test::memoryBoundKiB);
}

TEST(CrashReport, DamagedCasesCompareAndHashByCase) {
    const CrashReport::Damaged a(Case::noBody), b(Case::noBody), c(Case::noHeader);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::hash<CrashReport::Damaged>{}(a), std::hash<CrashReport::Damaged>{}(b));
}

// A report made of the two objects given; the header names the process "A" unless it says otherwise.
CrashReport readPair(const std::string& header, const std::string& body) {
    return CrashReport::read(header + "\n" + body, "A-1.ips");
}

TEST(CrashReport, ReadsTimeStampsToTheWholeSecondAndFallsBackInOrder) {
    struct Row {
        const char* captureTime;  // in the body; null for none
        const char* timestamp;    // in the header; null for none
        std::optional<double> unixSeconds;
    };
    const Row table[] = {
        {"2026-12-21 04:29:08 +0000", "2024-02-29 23:59:59 +0000", 1797827348},
        {"2026-12-21 04:29:08.999 +0000", nullptr, 1797827348},
        {"2026-12-21 05:29:08.4412 +0100", nullptr, 1797827348},
        {"2026-12-20 20:29:08.00 -08:00", nullptr, 1797827348},
        {"  2026-12-21   04:29:08.5   +0000 ", nullptr, 1797827348},  // empty pieces between blanks are dropped
        {"2026-12-21 04:29:08..5 +0000", nullptr, 1797827348},
        {"2026-12-21T04:29:08 +0000", "2024-02-29 23:59:59 +0000", 1709251199},
        {"2026-12-21 04:29:08", "2024-02-29 23:59:59.12 +0000", 1709251199},
        {"2026-12-21 04:29:08 +0000 UTC", "2024-02-29 23:59:59 +0000", 1709251199},
        {"2026-12-21 .5 +0000", "2024-02-29 23:59:59 +0000", 1709251199},
        {nullptr, "2024-02-29 23:59:59 +0000", 1709251199},
        {"2025-02-29 10:00:00 +0000", nullptr, std::nullopt},
        {"2026-12-21 24:00:00 +0000", nullptr, std::nullopt},
        {"2026-12-21 04:29:08 +2400", nullptr, std::nullopt},
        {"2026-12-21 04:29:08 0100", nullptr, std::nullopt},
        {"26-12-21 04:29:08 +0000", nullptr, std::nullopt},
        {"2026-12-21 04:29:08 +0000", "", 1797827348},
        {"", "", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.captureTime ? row.captureTime : "-") + " | " + (row.timestamp ? row.timestamp : "-"));
        nlohmann::json header = {{"name", "A"}}, body = nlohmann::json::object();
        if (row.captureTime) body["captureTime"] = row.captureTime;
        if (row.timestamp) header["timestamp"] = row.timestamp;
        auto report = readPair(header.dump(), body.dump());
        std::optional<Date> expected;
        if (row.unixSeconds) expected = at(*row.unixSeconds);
        EXPECT_EQ(report.crashedAt, expected);
    }
}

TEST(CrashReport, ReadsEachFieldByItsRulesAndFallbacks) {
    struct Row {
        const char* what;
        std::string header, body;
        CrashReport expected;
    };
    auto with = [](auto change) {
        CrashReport r;
        r.file = "A-1.ips";
        r.appName = "A";
        change(r);
        return r;
    };
    const CrashReport plain = with([](CrashReport&) {});
    const Row table[] = {
        {"app_name before name", R"({"app_name":"B","name":"A"})", "{}", with([](CrashReport& r) { r.appName = "B"; })},
        {"an empty app_name is a name", R"({"app_name":"","name":"A"})", "{}",
         with([](CrashReport& r) { r.appName = ""; })},
        {"bug_type as a number", R"({"name":"A","bug_type":309})", "{}", with([](CrashReport& r) { r.bugType = "309"; })},
        {"bug_type as a negative number", R"({"name":"A","bug_type":-2})", "{}",
         with([](CrashReport& r) { r.bugType = "-2"; })},
        {"bug_type as text", R"({"name":"A","bug_type":"288"})", "{}", with([](CrashReport& r) { r.bugType = "288"; })},
        {"simulated in the body only", R"({"name":"A","is_simulated":false})", R"({"is_simulated":true})",
         with([](CrashReport& r) { r.isSimulated = true; })},
        {"simulated as a non-zero integer", R"({"name":"A","is_simulated":-1})", "{}",
         with([](CrashReport& r) { r.isSimulated = true; })},
        {"simulated as zero or text", R"({"name":"A","is_simulated":0})",
         R"({"is_simulated":"true","x":{"is_simulated":true}})", plain},
        {"an empty bundleID falls back to the body", R"({"name":"A","bundleID":""})",
         R"({"bundleInfo":{"CFBundleIdentifier":"com.quembly.a"}})",
         with([](CrashReport& r) { r.bundleID = "com.quembly.a"; })},
        {"empty everywhere is absent", R"({"name":"A","bundleID":"","build_version":""})",
         R"({"bundleInfo":{"CFBundleIdentifier":"","CFBundleVersion":""}})", plain},
        {"the header's build before the body's", R"({"name":"A","build_version":"9"})",
         R"({"bundleInfo":{"CFBundleVersion":"8"}})", with([](CrashReport& r) { r.build = "9"; })},
        {"binary is lower-cased", R"({"name":"A","slice_uuid":"ABC-DÉF"})", "{}",
         with([](CrashReport& r) { r.binary = "abc-déf"; })},
        {"the innermost bundle", R"({"name":"A"})", R"({"procPath":"/Applications/Outer.app/Contents/Inner.app/x"})",
         with([](CrashReport& r) { r.bundle = "Inner.app"; })},
        {"a bundle as the last component", R"({"name":"A"})", R"({"procPath":"//Applications//A.app/"})",
         with([](CrashReport& r) { r.bundle = "A.app"; })},
        {"bundle endings are case-sensitive", R"({"name":"A"})", R"({"procPath":"/Applications/A.APP/Contents/a"})",
         plain},
        {"an exception without a signal", R"({"name":"A"})", R"({"exception":{"type":"EXC_CRASH","signal":6}})",
         with([](CrashReport& r) { r.exception = "EXC_CRASH"; })},
        {"an empty exception type", R"({"name":"A"})", R"({"exception":{"type":"","signal":""}})",
         with([](CrashReport& r) { r.exception = " ()"; })},
        {"a signal without a type", R"({"name":"A"})", R"({"exception":{"signal":"SIGABRT"}})", plain},
        {"a pid below the 32-bit range", R"({"name":"A"})", R"({"pid":-2147483649})",
         with([](CrashReport& r) { r.pid = std::numeric_limits<std::int32_t>::min(); })},
        {"a pid above the 32-bit range", R"({"name":"A"})", R"({"pid":2147483648})",
         with([](CrashReport& r) { r.pid = std::numeric_limits<std::int32_t>::max(); })},
        {"a pid beyond 64 bits", R"({"name":"A"})", R"({"pid":18446744073709551615})",
         with([](CrashReport& r) { r.pid = std::numeric_limits<std::int32_t>::max(); })},
        {"integers written as reals or true are no integers", R"({"name":"A"})",
         R"({"pid":12.5,"faultingThread":true})", plain},
        {"a large thread number", R"({"name":"A"})", R"({"faultingThread":4294967296})",
         with([](CrashReport& r) { r.thread = 4294967296; })},
        {"a body over several lines", R"({"name":"A"})", "{\n\"pid\" :\r\n 7\n}\n",
         with([](CrashReport& r) { r.pid = 7; })},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(readPair(row.header, row.body), row.expected);
    }
}

TEST(CrashReport, CountsAsACrashOfAnAppOnlyWhenEveryTestHolds) {
    auto report = [](std::string bugType, bool simulated, std::optional<std::string> bundleID,
                     std::optional<std::string> bundle) {
        CrashReport r;
        r.appName = "Fennic";
        r.bugType = std::move(bugType);
        r.isSimulated = simulated;
        r.bundleID = std::move(bundleID);
        r.bundle = std::move(bundle);
        return r;
    };
    const std::optional<std::string> id = "com.quembly.fennic";
    struct Row {
        const char* what;
        CrashReport report;
        const char* of;
        std::optional<std::string> bundleID;
        const char* bundle;
        bool expected;
    };
    const Row table[] = {
        {"everything matches", report("309", false, id, "Fennic.app"), "Fennic", id, "Fennic.app", true},
        {"another bug type", report("288", false, id, "Fennic.app"), "Fennic", id, "Fennic.app", false},
        {"no bug type", report("", false, id, "Fennic.app"), "Fennic", id, "Fennic.app", false},
        {"simulated", report("309", true, id, "Fennic.app"), "Fennic", id, "Fennic.app", false},
        {"another process", report("309", false, id, "Fennic.app"), "fennic", id, "Fennic.app", false},
        {"another identifier", report("309", false, id, "Fennic.app"), "Fennic", "com.quembly.fennic.dev",
         "Fennic.app", false},
        {"no identifier given", report("309", false, id, "Fennic.app"), "Fennic", std::nullopt, "Fennic.app", true},
        {"no identifier read", report("309", false, std::nullopt, "Fennic.app"), "Fennic", "any", "Fennic.app", true},
        {"another bundle", report("309", false, id, "Fennic.app"), "Fennic", id, "Fennic Dev.app", false},
        {"no bundle read", report("309", false, id, std::nullopt), "Fennic", id, "Anything.app", true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.report.isCrash(row.of, row.bundleID, row.bundle), row.expected);
    }
}

TEST(CrashReport, ReadReportsOfTheFixturesPassTheCrashTestAsTheirFieldsSay) {
    const std::string file = "Fennic-2026-12-21-042909.ips";
    auto report = CrashReport::read(contents(file), file);
    EXPECT_TRUE(report.isCrash("Fennic", "com.quembly.fennic", "Fennic.app"));
    // A bug type written as the number 309 passes too; this one is excluded only for being simulated.
    const std::string helperFile = "ShadeHelper-2026-12-19-230000.ips";
    auto helper = CrashReport::read(contents(helperFile), helperFile);
    EXPECT_FALSE(helper.isCrash("ShadeHelper", std::nullopt, "ShadeHelper.app"));
    helper.isSimulated = false;
    EXPECT_TRUE(helper.isCrash("ShadeHelper", std::nullopt, "ShadeHelper.app"));
}

class CrashReportLine : public ::testing::Test {
protected:
    // The sentence's date is local; fix the zone so the expected texts hold everywhere.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone) savedZone_ = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

TEST_F(CrashReportLine, NamesThePresentFactsInOrder) {
    auto with = [](auto change) {
        CrashReport r;
        r.appName = "Fennic";
        change(r);
        return r;
    };
    struct Row {
        const char* what;
        CrashReport report;
        const char* expected;
    };
    const Row table[] = {
        {"nothing optional", with([](CrashReport&) {}), "crashed; the report is in K"},
        {"a moment", with([](CrashReport& r) { r.crashedAt = at(1797827348.75); }),
         "crashed at 12/21/26 04:29:08; the report is in K"},
        {"build only", with([](CrashReport& r) { r.build = "142"; }), "crashed (build 142); the report is in K"},
        {"binary cut to 8 characters", with([](CrashReport& r) { r.binary = "3f2a9c1e-77b0"; }),
         "crashed (binary 3f2a9c1e); the report is in K"},
        {"a short binary", with([](CrashReport& r) { r.binary = "3f2a"; }), "crashed (binary 3f2a); the report is in K"},
        {"an empty binary", with([](CrashReport& r) { r.binary = ""; }), "crashed (binary ); the report is in K"},
        {"binary counted as the user sees it", with([](CrashReport& r) { r.binary = "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"; }),
         "crashed (binary e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301); the report is in K"},
        {"build and binary", with([](CrashReport& r) { r.build = "142", r.binary = "abcdefghij"; }),
         "crashed (build 142, binary abcdefgh); the report is in K"},
        {"exception only", with([](CrashReport& r) { r.exception = "EXC_CRASH (SIGABRT)"; }),
         "crashed: EXC_CRASH (SIGABRT); the report is in K"},
        {"thread only", with([](CrashReport& r) { r.thread = 4; }), "crashed: on thread 4; the report is in K"},
        {"exception and thread", with([](CrashReport& r) { r.exception = "EXC_BAD_ACCESS", r.thread = 0; }),
         "crashed: EXC_BAD_ACCESS on thread 0; the report is in K"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.report.line("K"), row.expected);
    }
}

TEST_F(CrashReportLine, WordsAReadReportWithWhereItIsKept) {
    const std::string file = "Fennic-2026-12-21-042909.ips";
    EXPECT_EQ(CrashReport::read(contents(file), file).line("Reports/Fennic/" + file),
              "crashed at 12/21/26 04:29:08 (build 142, binary 3f2a9c1e): EXC_BAD_ACCESS (SIGSEGV) on thread 0; "
              "the report is in Reports/Fennic/Fennic-2026-12-21-042909.ips");
}

}  // namespace
}  // namespace ulv
