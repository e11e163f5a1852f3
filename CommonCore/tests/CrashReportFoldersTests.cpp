// Crash report folders: which names are an app's reports, which to read now or later, which copies go.
#include "CommonCore/Crash/CrashReport.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using File = CrashReport::ReportFile;
using Names = std::vector<std::string>;

Date at(double seconds) { return Date{seconds}; }

TEST(CrashReportFolders, KnowsAnAppsReportsByName) {
    struct Row {
        const char* name;
        const char* app;
        bool expected;
    };
    const Row table[] = {
        {"Fennic-2026-12-21-042909.ips", "Fennic", true},
        {"Fennic-1.ips", "Fennic", true},
        {"Fennic-\u0663.ips", "Fennic", true},              // an Arabic-Indic digit is numeric
        {"Fennic-\u2164-x.ips", "Fennic", true},            // so is a Roman numeral
        {"Fennic Dev-2026-12-21-042909.ips", "Fennic Dev", true},
        {"Fennic-.ips", "Fennic", false},                   // stops right after the "-"
        {"Fennic-x2026.ips", "Fennic", false},              // a letter after the "-"
        {"Fennic-2026-12-21-042909.IPS", "Fennic", false},  // the ending in capitals
        {"FennicHelper-2026-12-21-042909.ips", "Fennic", false},
        {"fennic-2026-12-21-042909.ips", "Fennic", false},
        {"Fennic_2026-12-21-042909.ips", "Fennic", false},
        {"Fennic-2026-12-21-042909.ips.gz", "Fennic", false},
        {"Fennic-2026-12-21-042909.crash", "Fennic", false},
        {"Fennic", "Fennic", false},
        {"", "Fennic", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CrashReport::isNamed(row.name, row.app), row.expected);
    }
}

TEST(CrashReportFolders, SplitsTheNewReportsIntoNowAndLaterOldestFirst) {
    const double now = 1000, settle = 10;
    struct Row {
        const char* what;
        std::vector<File> files;
        std::set<std::string, std::less<>> lookedAt;
        std::optional<Date> since;
        CrashReport::ToLookAt expected;
    };
    const Row table[] = {
        {"sorted by change, equal dates in the given order",
         {{"A-3.ips", at(500)}, {"A-1.ips", at(100)}, {"A-2b.ips", at(300)}, {"A-2a.ips", at(300)}},
         {},
         std::nullopt,
         {{"A-1.ips", "A-2b.ips", "A-2a.ips", "A-3.ips"}, {}}},
        {"other apps' files and files looked at are passed over",
         {{"A-1.ips", at(100)}, {"B-1.ips", at(100)}, {"A-2.ips", at(200)}, {"notes.txt", at(50)}},
         {"A-1.ips"},
         std::nullopt,
         {{"A-2.ips"}, {}}},
        {"a file changed exactly settle seconds ago is read now",
         {{"A-1.ips", at(now - settle)}, {"A-2.ips", at(now - settle + 0.5)}},
         {},
         std::nullopt,
         {{"A-1.ips"}, {"A-2.ips"}}},
        {"a file changed after now waits",
         {{"A-1.ips", at(now + 60)}, {"A-2.ips", at(now)}},
         {},
         std::nullopt,
         {{}, {"A-2.ips", "A-1.ips"}}},
        {"a file changed exactly at since is kept, earlier ones are not",
         {{"A-1.ips", at(399.9)}, {"A-2.ips", at(400)}, {"A-3.ips", at(995)}},
         {},
         at(400),
         {{"A-2.ips"}, {"A-3.ips"}}},
        {"nothing given", {}, {}, std::nullopt, {}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CrashReport::toLookAt(row.files, "A", row.lookedAt, row.since, at(now), settle), row.expected);
    }
}

TEST(CrashReportFolders, RemovesAllButTheNewestKeptCopies) {
    std::vector<File> twentyFive;
    Names fiveOldestNewestFirst;
    for (int i = 0; i < 25; ++i) twentyFive.push_back({"A-" + std::to_string(100 + i) + ".ips", at(i * 60.0)});
    for (int i = 4; i >= 0; --i) fiveOldestNewestFirst.push_back("A-" + std::to_string(100 + i) + ".ips");

    struct Row {
        const char* what;
        std::vector<File> files;
        std::size_t keep;
        Names expected;
    };
    const Row table[] = {
        {"25 files keeping 20", twentyFive, 20, fiveOldestNewestFirst},
        {"as many files as kept", {twentyFive.begin(), twentyFive.begin() + 20}, 20, {}},
        {"fewer files than kept", {{"A-1.ips", at(1)}}, 20, {}},
        {"keeping none", {{"A-1.ips", at(1)}, {"A-2.ips", at(2)}}, 0, {"A-2.ips", "A-1.ips"}},
        {"equal dates by name, descending",
         {{"A-1.ips", at(5)}, {"A-3.ips", at(5)}, {"A-2.ips", at(5)}, {"A-0.ips", at(9)}},
         1,
         {"A-3.ips", "A-2.ips", "A-1.ips"}},
        {"names are not filtered", {{"notes.txt", at(1)}, {"A-1.ips", at(2)}}, 1, {"notes.txt"}},
        {"nothing given", {}, 0, {}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CrashReport::toRemove(row.files, row.keep), row.expected);
    }
}

}  // namespace
}  // namespace ulv
