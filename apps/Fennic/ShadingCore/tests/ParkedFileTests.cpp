// The record's JSON: exact bytes, round trips, lenient reading row by row, and another writer and
// reader of it (Python's json module) on either side.
#include "ShadingCore/Record/ParkedFile.h"

#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace ulv {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

ParkedRecord record(std::int32_t pid) {
    ParkedRecord r;
    r.pid = pid;
    r.parkedX = 1436;
    r.parkedY = 899;
    r.width = 800;
    r.height = 600;
    r.restoreX = 120.5;
    r.restoreY = 64;
    return r;
}

ParkedRecord full() {
    ParkedRecord r = record(412);
    r.windowID = 77;
    r.appLaunchTime = 1712345678.25;
    r.bundleID = "org.example.Caf\u00e9";
    r.lostSince = 1712349000;
    r.inDock = true;
    return r;
}

TEST(ParkedFile, WritesACompactArrayWithOnlyTheKeysThatHaveValues) {
    EXPECT_EQ(ParkedFile::encode({record(9)}).bytes,
              R"([{"pid":9,"parkedX":1436.0,"parkedY":899.0,"width":800.0,"height":600.0,"restoreX":120.5,)"
              R"("restoreY":64.0}])");
    EXPECT_EQ(ParkedFile::encode({full()}).bytes,
              "[{\"pid\":412,\"windowID\":77,\"appLaunchTime\":1712345678.25,\"parkedX\":1436.0,\"parkedY\":899.0,"
              "\"width\":800.0,\"height\":600.0,\"restoreX\":120.5,\"restoreY\":64.0,"
              "\"bundleID\":\"org.example.Caf\xC3\xA9\",\"lostSince\":1712349000.0,\"inDock\":true}]");
    EXPECT_EQ(ParkedFile::encode({}).bytes, "[]");
}

TEST(ParkedFile, InDockIsWrittenOnlyWhenTrue) {
    ParkedRecord inDock = record(1), parked = record(2);
    inDock.inDock = true;
    const std::string text = ParkedFile::encode({inDock, parked}).bytes;
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json[0].at("inDock"), true);
    EXPECT_FALSE(json[1].contains("inDock"));
}

TEST(ParkedFile, AWindowRolledUpNowAlwaysCarriesItsAppsLaunchTimeAndNoLoss) {
    const ParkedRecord made = ParkedRecord::ofShaded(412, std::nullopt, 1712345678.5, {1436, 899}, {800, 600},
                                                     {120, 64}, std::nullopt, false);
    EXPECT_EQ(made.appLaunchTime, 1712345678.5);
    EXPECT_EQ(made.lostSince, std::nullopt);
    EXPECT_EQ(made.parkedAt(), (Point{1436, 899}));
    EXPECT_EQ(made.size(), (Size{800, 600}));
    EXPECT_EQ(made.restoreAt(), (Point{120, 64}));
    const auto json = nlohmann::json::parse(ParkedFile::encode({made}).bytes);
    EXPECT_EQ(json[0].at("appLaunchTime"), 1712345678.5);
    EXPECT_FALSE(json[0].contains("lostSince"));
    EXPECT_FALSE(json[0].contains("windowID"));
    EXPECT_FALSE(json[0].contains("bundleID"));
}

TEST(ParkedFile, ReadsBackWhatItWrote) {
    ParkedRecord extremes = record(std::numeric_limits<std::int32_t>::min());
    extremes.windowID = std::numeric_limits<std::uint32_t>::max();
    extremes.parkedX = -0.1;
    extremes.parkedY = 1e-9;
    extremes.restoreX = 123456789.123456789;
    extremes.bundleID = "";
    ParkedRecord lost = record(std::numeric_limits<std::int32_t>::max());
    lost.lostSince = 0;
    lost.windowID = 0;
    const std::vector<std::vector<ParkedRecord>> lists{{}, {record(1)}, {full(), record(2), extremes, lost}};
    for (const auto& list : lists) {
        const auto encoded = ParkedFile::encode(list);
        ASSERT_EQ(encoded.error, std::nullopt);
        EXPECT_EQ(ParkedFile::decode(bytesOf(encoded.bytes)), (ParkedFile::Decoded{list, 0, true})) << encoded.bytes;
    }
}

TEST(ParkedFile, ANumberJsonCannotHoldFailsTheWriteRatherThanWritingNull) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ParkedRecord r = record(1);
        r.lostSince = bad;
        const auto encoded = ParkedFile::encode({record(2), r});
        EXPECT_TRUE(encoded.bytes.empty());
        ASSERT_TRUE(encoded.error.has_value());
        EXPECT_NE(encoded.error->find("lostSince"), std::string::npos) << *encoded.error;
    }
}

TEST(ParkedFile, MendsATextThatIsNotUtf8RatherThanLosingTheRecord) {
    ParkedRecord r = record(1);
    r.bundleID = "org.example.\xFF";
    const auto encoded = ParkedFile::encode({r});
    ASSERT_EQ(encoded.error, std::nullopt);
    const auto decoded = ParkedFile::decode(bytesOf(encoded.bytes));
    ASSERT_EQ(decoded.records.size(), 1u);
    EXPECT_EQ(decoded.records[0].bundleID, "org.example.\uFFFD");
}

// The three fields of a readable element other than the one a row varies.
const std::string rest = R"("parkedX":1,"parkedY":2,"width":3,"height":4,"restoreX":5,"restoreY":6)";

struct ReadCase {
    const char* name;
    std::string bytes;
    std::size_t records;
    int unreadable;
    bool isArray;
};

TEST(ParkedFile, ReadsLenientlyElementByElement) {
    const auto one = [](const std::string& fields) { return "[{" + fields + "}]"; };
    const ReadCase cases[] = {
        {"zero bytes", "", 0, 0, false},
        {"an empty array", "[]", 0, 0, true},
        {"an object", "{}", 0, 0, false},
        {"null", "null", 0, 0, false},
        {"a number", "42", 0, 0, false},
        {"cut off", R"([{"pid":1,)", 0, 0, false},
        {"trailing bytes", "[] x", 0, 0, false},
        {"a number beyond any double", one(R"("pid":1,"parkedX":1e400,"parkedY":2,"width":3,"height":4,)"
                                          R"("restoreX":5,"restoreY":6)"), 0, 0, false},
        {"a text that is not UTF-8", one("\"pid\":1," + rest + ",\"bundleID\":\"\xFF\""), 0, 0, false},
        {"a readable element", one("\"pid\":1," + rest), 1, 0, true},
        {"an extra key and a null window number", one("\"pid\":1," + rest + ",\"windowID\":null,\"mine\":[1]"), 1, 0,
         true},
        {"every optional key null", one("\"pid\":1," + rest + R"(,"windowID":null,"appLaunchTime":null,)"
                                        R"("bundleID":null,"lostSince":null,"inDock":null)"), 1, 0, true},
        {"an element that is no object", "[42,{\"pid\":1," + rest + "}]", 1, 1, true},
        {"a required key missing", one(R"("pid":1,"parkedX":1,"parkedY":2,"width":3,"restoreX":5,"restoreY":6)"), 0,
         1, true},
        {"a required key null", one("\"pid\":null," + rest), 0, 1, true},
        {"a coordinate as text", one(R"("pid":1,"parkedX":"1","parkedY":2,"width":3,"height":4,"restoreX":5,)"
                                     R"("restoreY":6)"), 0, 1, true},
        {"a coordinate as a Boolean", one(R"("pid":1,"parkedX":true,"parkedY":2,"width":3,"height":4,"restoreX":5,)"
                                          R"("restoreY":6)"), 0, 1, true},
        {"the largest pid", one("\"pid\":2147483647," + rest), 1, 0, true},
        {"the smallest pid", one("\"pid\":-2147483648," + rest), 1, 0, true},
        {"a pid past the largest", one("\"pid\":2147483648," + rest), 0, 1, true},
        {"a pid past the smallest", one("\"pid\":-2147483649," + rest), 0, 1, true},
        {"a pid past 64 bits", one("\"pid\":18446744073709551616," + rest), 0, 1, true},
        {"a pid written as 5.0", one("\"pid\":5.0," + rest), 1, 0, true},
        {"a pid with a fraction", one("\"pid\":5.5," + rest), 0, 1, true},
        {"the largest window number", one("\"pid\":1,\"windowID\":4294967295," + rest), 1, 0, true},
        {"a window number past the largest", one("\"pid\":1,\"windowID\":4294967296," + rest), 0, 1, true},
        {"a negative window number", one("\"pid\":1,\"windowID\":-1," + rest), 0, 1, true},
        {"a bundle identifier that is a number", one("\"pid\":1,\"bundleID\":5," + rest), 0, 1, true},
        {"inDock as text", one("\"pid\":1,\"inDock\":\"yes\"," + rest), 0, 1, true},
        {"inDock as a number", one("\"pid\":1,\"inDock\":1," + rest), 0, 1, true},
        {"three elements, one without height",
         "[{\"pid\":1," + rest + R"(},{"pid":2,"parkedX":1,"parkedY":2,"width":3,"restoreX":5,"restoreY":6},)" +
             "{\"pid\":3," + rest + "}]",
         2, 1, true},
    };
    for (const auto& c : cases) {
        const auto decoded = ParkedFile::decode(bytesOf(c.bytes));
        EXPECT_EQ(decoded.records.size(), c.records) << c.name;
        EXPECT_EQ(decoded.unreadable, c.unreadable) << c.name;
        EXPECT_EQ(decoded.isArray, c.isArray) << c.name;
        EXPECT_EQ(decoded.keepsAside(), !c.isArray || c.unreadable > 0) << c.name;
    }
}

TEST(ParkedFile, AbsentAndNullOptionalKeysReadAlike) {
    const auto absent = ParkedFile::decode(bytesOf("[{\"pid\":1," + rest + "}]"));
    const auto nulls = ParkedFile::decode(bytesOf(
        "[{\"pid\":1," + rest + R"(,"windowID":null,"appLaunchTime":null,"bundleID":null,"lostSince":null,)"
        R"("inDock":null,"extra":{"a":1}}])"));
    ParkedRecord expected;
    expected.pid = 1;
    expected.parkedX = 1;
    expected.parkedY = 2;
    expected.width = 3;
    expected.height = 4;
    expected.restoreX = 5;
    expected.restoreY = 6;
    EXPECT_EQ(absent.records, std::vector{expected});
    EXPECT_EQ(nulls.records, std::vector{expected});
}

TEST(ParkedFile, NamesItsFileAndItsKeptAsideCopies) {
    const char* zone = std::getenv("TZ");
    const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(ParkedFile::name, "parked.json");
    // 14:05:09 on 3 March 2025, UTC.
    EXPECT_EQ(ParkedFile::unreadableName(Date::fromUnix(1741010709)), "parked-unreadable-2025-03-03-1405-09.json");
    EXPECT_EQ(ParkedFile::unreadableName(Date::fromUnix(1741010709), 1), "parked-unreadable-2025-03-03-1405-09.json");
    EXPECT_EQ(ParkedFile::unreadableName(Date::fromUnix(1741010709), 2), "parked-unreadable-2025-03-03-1405-09-2.json");
    if (saved) setenv("TZ", saved->c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(ParkedFile, OnlyAHeldBackSaveAnswersThatTheRecordIsNotInUse) {
    EXPECT_TRUE(ParkedFile::inUse(ParkedFile::SaveOutcome::saved));
    EXPECT_TRUE(ParkedFile::inUse(ParkedFile::SaveOutcome::failed)) << "a failed write still answers true";
    EXPECT_FALSE(ParkedFile::inUse(ParkedFile::SaveOutcome::heldBack));
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ParkedFile, ReadsWhatPythonsJsonModuleWrote) {
    const std::string bytes = contents(std::string(ULV_TEST_DATA) + "/parked-python.json");
    const auto decoded = ParkedFile::decode(bytesOf(bytes));
    ParkedRecord nulls = record(9);
    nulls.parkedX = -796;
    nulls.width = 640;
    nulls.height = 480;
    nulls.restoreX = 0;
    nulls.restoreY = 25;
    ParkedRecord floatPid = record(31);
    floatPid.parkedX = 1;
    floatPid.parkedY = 2;
    floatPid.width = 3;
    floatPid.height = 4;
    floatPid.restoreX = 5;
    floatPid.restoreY = 6;
    EXPECT_EQ(decoded, (ParkedFile::Decoded{{full(), nulls, floatPid}, 1, true}));
}

// Runs the reader script over a file; gives its output, and its exit status through `status`.
std::string runPython(const std::string& file, int& status) {
    const auto ran = test::ChildProcess::run({"python3", std::string(ULV_TEST_DATA) + "/read_parked.py", file},
                                             std::nullopt, test::ChildProcess::Stream::piped);
    status = ran.status;
    return ran.output + ran.errors;
}

TEST(ParkedFile, PythonsJsonModuleReadsWhatWeWrite) {
    test::TemporaryFolder folder("shading-record");
    const std::string path = folder.path() + "/" + std::string(ParkedFile::name);
    ParkedRecord parked = ParkedRecord::ofShaded(9, 1234, 1712345678.5, {-796, 899}, {640, 480}, {0, 25},
                                                 "org.example.Notes", false);
    {
        std::ofstream out(path, std::ios::binary);
        out << ParkedFile::encode({full(), parked}).bytes;
    }
    int status = 0;
    const std::string printed = runPython(path, status);
    EXPECT_EQ(status, 0) << printed;
    EXPECT_EQ(printed,
              "{\"appLaunchTime\":1712345678.25,\"bundleID\":\"org.example.Caf\u00e9\",\"height\":600.0,"
              "\"inDock\":true,\"lostSince\":1712349000.0,\"parkedX\":1436.0,\"parkedY\":899.0,\"pid\":412,"
              "\"restoreX\":120.5,\"restoreY\":64.0,\"width\":800.0,\"windowID\":77}\n"
              "{\"appLaunchTime\":1712345678.5,\"bundleID\":\"org.example.Notes\",\"height\":480.0,"
              "\"parkedX\":-796.0,\"parkedY\":899.0,\"pid\":9,\"restoreX\":0.0,\"restoreY\":25.0,\"width\":640.0,"
              "\"windowID\":1234}\n");
}

TEST(ParkedFile, ThePythonReaderRefusesARecordThatBreaksTheRules) {
    // The reader must catch what it is there to catch, or its approval above means nothing.
    test::TemporaryFolder folder("shading-record");
    const std::string path = folder.path() + "/parked.json";
    for (const std::string& bad : std::vector<std::string>{"[{\"pid\":1," + rest + ",\"windowID\":null}]",
                                  "[{\"pid\":1," + rest + ",\"inDock\":false}]", "[{\"pid\":1, " + rest + "}]",
                                  "[{\"pid\":1.5," + rest + "}]", "{}"}) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bad;
        }
        int status = 0;
        const std::string printed = runPython(path, status);
        EXPECT_NE(status, 0) << bad << ": " << printed;
    }
}

}  // namespace
}  // namespace ulv
