// The crash export's rules: what a report keeps, which log lines go with a crash, how the user's
// names and home folder are taken out, and the archive's read-me and names.
#include "MarrowickCore/Crash/CrashExport.h"

#include "CommonCore/Log/LogStamp.h"
#include "TestSupport/ZoneScope.h"
#include "TestSupport/PeakMemory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ulv::marrowick {
namespace {

using namespace CrashExport;
using Strings = std::vector<std::string>;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ULV_TEST_DATA) + "/crash/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Person zoe = Person::make("/home/zo\u00EB", "zoe", "Zo\u00EB \u00C5ngstr\u00F6m-Lund", "Zoe's Laptop");

TEST(CrashExport, PersonsNamesAreCleanedAndLongestFirst) {
    EXPECT_EQ(zoe.names, (Strings{"Zo\u00EB \u00C5ngstr\u00F6m-Lund", "\u00C5ngstr\u00F6m-Lund", "Zoe's Laptop",
                                  "Zo\u00EB", "zoe"}));
    const auto p = Person::make("/home/a", {" \tAnna\t", "Anna", "anna", "B", " ", "Anna B"});
    EXPECT_EQ(p.names, (Strings{"Anna B", "Anna", "anna"}));
    EXPECT_EQ(Person::make("/h", "ab", "J Smith", "").names, (Strings{"J Smith", "Smith", "ab"}));
}

TEST(CrashExport, ReportCleanedToTheKeptMembers) {
    const auto cleaned = report(fixture("Fennic-2026-12-27-101500.ips"), zoe);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(*cleaned, fixture("Fennic-2026-12-27-101500.cleaned.ips"));
    EXPECT_EQ(reportKeysKept().size(), 33u);
    EXPECT_EQ(headerKeysKept().size(), 12u);
}

TEST(CrashExport, WhatIsNoReport) {
    const Person nobody = Person::make("", std::vector<std::string>{});
    EXPECT_EQ(report(R"({"app_name":"Fennic"})", nobody), std::nullopt);
    EXPECT_EQ(report("{\"app_name\":\"Fennic\"}\n", nobody), std::nullopt);
    EXPECT_EQ(report("[1]\n{}", nobody), std::nullopt);
    EXPECT_EQ(report("{}\n[]", nobody), std::nullopt);
    EXPECT_EQ(report("{}\n{\"a\":", nobody), std::nullopt);
    EXPECT_EQ(report("{\"other\":1}\n{\"other\":{\"threads\":1}}", nobody), "{}\n{}\n");
    EXPECT_EQ(report("{}\n{\"procPath\":\"/usr/bin/x\"}", nobody), "{}\n{\n  \"procPath\": \"/usr/bin/x\"\n}\n");
}

// A body whose kept member "threads" nests arrays `depth` deep.
std::string nested(std::size_t depth) {
    return "{\"app_name\":\"Fennic\"}\n{\"threads\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(CrashExport, AReportNestedDeeperThanTheBoundOrWrittenPastItIsNoReportAndStaysWithinItsMemory) {
    const Person nobody = Person::make("", std::vector<std::string>{});
    EXPECT_TRUE(report(nested(20), nobody)) << "a genuine report nests a few levels";
    const long before = test::peakMemoryKiB();
    // 400 KB nested 200,000 deep once ended the export; 50,000 deep made it write gigabytes.
    EXPECT_EQ(report(nested(200000), nobody), std::nullopt);
    EXPECT_EQ(report(nested(50000), nobody), std::nullopt);
    // Within the nesting bound, but its indents would be written in more than the bound.
    std::string wide = "{}\n{\"threads\":" + std::string(60, '[');
    for (int i = 0; i < 60000; ++i) wide += "1,";
    wide += "1" + std::string(60, ']') + "}";
    EXPECT_EQ(report(wide, nobody), std::nullopt);
    // Bound: no more than 64 MiB beyond the program's own peak.
    EXPECT_LT(test::peakMemoryKiB() - before, test::memoryBoundKiB);
}

TEST(CrashExport, HomeFolderTakenOut) {
    const Person p = Person::make("/home/anna", std::vector<std::string>{});
    const std::pair<const char*, const char*> table[] = {
        {"at /home/anna/x and /home/anna/y", "at ~/x and ~/y"},
        {"in /home/anna.", "in ~."},
        {"\"/home/anna\" /home/anna", "\"~\" ~"},
        {"in /HOME/ANNA", "in ~"},
        {"/home/annabel and /home/anna_b and /home/anna2", "/home/annabel and /home/anna_b and /home/anna2"},
        // What a first replacement joins into a new home path is taken out too.
        {"/home/anna/home/anna/x", "~~/x"},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(p.takenOut(text), expected) << text;
    EXPECT_EQ(Person::make("/", std::vector<std::string>{}).takenOut("/ and /x"), "/ and /x");
}

TEST(CrashExport, NamesTakenOutAsWholeWordsInAnyCase) {
    const std::pair<const char*, const char*> table[] = {
        {"Zo\u00EB \u00C5ngstr\u00F6m-Lund wrote", "<user> wrote"},
        {"ZO\u00CB and zo\u00EB and Zoe", "<user> and <user> and <user>"},
        {"Zo\u00EB's board", "<user>'s board"},
        {"zoe_2, zoe2, Zoey, xzoe", "zoe_2, zoe2, Zoey, xzoe"},
        {"on Zoe's Laptop now", "on <user> now"},
        {"\u00E5ngstr\u00F6m-lund", "<user>"},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(zoe.takenOut(text), expected) << text;
}

TEST(CrashExport, NamesNeverRewriteTheMarkers) {
    const Person p = Person::make("/home/user", "user", "Private Person", "");
    EXPECT_EQ(p.takenOut("user said <private> to private and Private Person"),
              "<user> said <private> to <user> and <user>");
    EXPECT_EQ(p.takenOut("<user> <private>"), "<user> <private>");
}

TEST(CrashExport, LogLinesAroundEachCrash) {
    test::ZoneScope zone("UTC");
    const Date crash = *LogStamp::parse("2026-12-27 10:15:00 +0000");
    const std::string log =
        "2026-12-27 09:14:59 +0000 too early\n"
        "2026-12-27 09:15:00 +0000 [Shading] an hour before, by zoe in /home/zo\u00EB/x\n"
        "\n"
        "no stamp at all\n"
        "2026-12-27X10:15:00 +0000 a stamp of the wrong shape\n"
        "2026-12-27 10:15:30 +0000 rolled up \u2068/home/zo\u00EB/Secret.txt\u2069 for Zo\u00EB\n"
        "2026-12-27 10:16:00 +0000 a minute after\n"
        "2026-12-27 10:16:01 +0000 too late\n"
        "2026-12-27 10:16:00 +0000 a line cut short \u2068/home/zo\u00EB/Sec";
    EXPECT_EQ(logLines(log, {crash}, zoe),
              (Strings{"2026-12-27 09:15:00 +0000 [Shading] an hour before, by <user> in ~/x",
                       "2026-12-27 10:15:30 +0000 rolled up <private> for <user>",
                       "2026-12-27 10:16:00 +0000 a minute after", "2026-12-27 10:16:00 +0000 a line cut short <private>"}));
    // A line that fits two crashes is kept once; the later crash keeps the line a second after the first's minute.
    const auto both = logLines(log, {crash, crash.adding(30)}, zoe);
    ASSERT_EQ(both.size(), 5u);
    EXPECT_EQ(both[3], "2026-12-27 10:16:01 +0000 too late");
    EXPECT_TRUE(logLines(log, {}, zoe).empty());
}

TEST(CrashExport, ContentsAndReadMe) {
    test::ZoneScope zone("UTC");
    const std::vector<AppPart> parts{{"Dulmere", {"Fennic-1.ips"}, 0},
                                     {"Tamsory", {}, 5},
                                     {"Quistel", {"a.ips", "b.ips", "c.ips"}, 1}};
    EXPECT_EQ(contents(parts), (Strings{"Dulmere: 1 crash report, no log lines", "Quistel: 3 crash reports, 1 log line"}));
    EXPECT_EQ(contents({{"Pellinor", {"a", "b"}, 7}}), Strings{"Pellinor: 2 crash reports, 7 log lines"});
    const Date made = *LogStamp::parse("2026-12-27 10:20:00 +0000");
    EXPECT_EQ(readMe(made, CrashExport::system("Debian GNU/Linux 12 (bookworm)"),
                     {{"Dulmere", "0.1.0 (1)"}, {"Quistel", "0.1.0 (1)"}}, parts),
              fixture("read-me.txt"));
    const auto none = readMe(made, "x", {}, {});
    EXPECT_NE(none.find("Apps installed:\n\nIn this folder, for each app that crashed:\n\nEach app's"), std::string::npos);
}

TEST(CrashExport, NamesOfTheArchive) {
    test::ZoneScope zone("Pacific/Auckland");
    // 2026-12-27 11:30 UTC is already the 28th in Auckland.
    const Date made = Date::fromUnix(1798371000);
    EXPECT_EQ(fileName(made), "Ulvastra crash reports 2026-12-28.zip");
    EXPECT_EQ(topFolder("Crashes.zip", made), "Crashes");
    EXPECT_EQ(topFolder(".zip", made), "Ulvastra crash reports 2026-12-28");
    EXPECT_EQ(topFolder("", made), "Ulvastra crash reports 2026-12-28");
    EXPECT_EQ(topFolder("Crashes", made), "Crashes");
    EXPECT_EQ(CrashExport::system("Version 14.2 (Build 23C64)"), "14.2 (Build 23C64)");
    EXPECT_EQ(CrashExport::system("Debian 12"), "Debian 12");
}

}  // namespace
}  // namespace ulv::marrowick
