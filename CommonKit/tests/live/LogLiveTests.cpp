// The log as a program run from a bundle writes it: its file lines, the file's creation and trim.
#include "BundledProbe.h"

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Log/LogStamp.h"
#include "TestSupport/PeakMemory.h"

#include <sys/stat.h>

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;
using test::contentOf;

// The lines of a log file with their 25-character stamp and its blank checked and cut off.
std::vector<std::string> messagesOf(const std::string& content) {
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "every line ends with a line feed";
        if (end == std::string::npos) break;
        std::string line = content.substr(start, end - start);
        EXPECT_TRUE(LogStamp::parse(line).has_value()) << line;
        EXPECT_EQ(line.substr(LogStamp::length, 1), " ");
        messages.push_back(line.substr(LogStamp::length + 1));
        start = end + 1;
    }
    return messages;
}

class LogFromABundle : public BundledProbe {};

TEST_F(LogFromABundle, WritesMarkedLinesWithPartyAndPrefixToTheCodeNamedFileMadeForTheOwnerOnly) {
    std::filesystem::create_directories(logsFolder());
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    Ran ran = run(probe, {"log"});
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.output;
    std::string file = logsFolder() + "/Fennic.log";
    EXPECT_EQ(ran.output, "file=" + file + "\n");

    std::string start(LogMessage::privateStart), end(LogMessage::privateEnd);
    EXPECT_EQ(messagesOf(contentOf(file)),
              (std::vector<std::string>{"plain line", "[App] line of a party", "home is " + start + "~/private" + end + ", count 3",
                                        "P: [Shading] prefixed line", "P: prefixed without party"}));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogFromABundle, AppendsToAnExistingFileAndNeverTruncatesIt) {
    std::filesystem::create_directories(logsFolder());
    std::string file = logsFolder() + "/Fennic.log";
    std::ofstream(file) << "2026-01-01 00:00:00 +0000 earlier line\n";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_EQ(run(probe, {"log-after-none"}).output, "file=(none)\n");
    EXPECT_EQ(messagesOf(contentOf(file)), (std::vector<std::string>{"earlier line", "before none"}));
}

TEST_F(LogFromABundle, LinesFromManyThreadsStayWholeAndInOrderPerThread) {
    std::filesystem::create_directories(logsFolder());
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_EQ(run(probe, {"log-threads"}).status, 0);
    std::vector<int> next(8, 0);
    for (const std::string& message : messagesOf(contentOf(logsFolder() + "/Fennic.log"))) {
        int thread = -1, line = -1;
        ASSERT_EQ(std::sscanf(message.c_str(), "thread %d line %d", &thread, &line), 2) << message;
        ASSERT_TRUE(thread >= 0 && thread < 8) << message;
        EXPECT_EQ(line, next[thread]++) << message;
    }
    EXPECT_EQ(next, std::vector<int>(8, 200));
}

TEST_F(LogFromABundle, FileRemovedByAnotherProgramIsMadeAgainByTheNextLine) {
    std::filesystem::create_directories(logsFolder());
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_EQ(run(probe, {"log-removed"}).status, 0);
    EXPECT_EQ(messagesOf(contentOf(logsFolder() + "/Fennic.log")), std::vector<std::string>{"after removal"});
}

TEST_F(LogFromABundle, LeavesAMissingLogsFolderMissing) {
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    Ran ran = run(probe, {"log"});
    EXPECT_EQ(ran.output, "file=" + logsFolder() + "/Fennic.log\n");
    EXPECT_FALSE(std::filesystem::exists(logsFolder()));
}

TEST_F(LogFromABundle, OutsideABundleWritesNoFile) {
    std::filesystem::create_directories(logsFolder());
    Ran ran = run(ULV_COMMONKIT_PROBE, {"log"});
    EXPECT_EQ(ran.output, "file=(none)\n");
    EXPECT_TRUE(std::filesystem::is_empty(logsFolder()));
}

TEST_F(LogFromABundle, TrimAtLaunchKeepsTheLaterLinesAndTheWriterGoesOnInTheNewFile) {
    std::filesystem::create_directories(logsFolder());
    std::string file = logsFolder() + "/Fennic.log";
    std::string old;
    for (int i = 0; i < 100; ++i) old += "2026-01-01 00:00:00 +0000 line " + std::to_string(1000 + i) + "\n";
    std::ofstream(file) << old;  // 100 lines of 36 bytes
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_EQ(run(probe, {"trim", "3000"}).status, 0);

    std::vector<std::string> expected;
    for (int i = 51; i < 100; ++i) expected.push_back("line " + std::to_string(1000 + i));
    expected.push_back("after trim");
    EXPECT_EQ(messagesOf(contentOf(file)), expected);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(logsFolder()))
        EXPECT_EQ(entry.path().filename(), "Fennic.log") << "no temporary file is left";
}

TEST_F(LogFromABundle, TrimOfAFileFarPastTwiceTheLimitKeepsNoMoreThanTheLimitFromALineStart) {
    std::filesystem::create_directories(logsFolder());
    std::string file = logsFolder() + "/Fennic.log";
    std::string old;
    for (int i = 0; i < 100; ++i) old += "2026-01-01 00:00:00 +0000 line " + std::to_string(1000 + i) + "\n";
    std::ofstream(file) << old;  // 3,600 bytes: the last 1,000 begin inside line 72
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    ASSERT_EQ(run(probe, {"trim", "1000"}).status, 0);

    std::vector<std::string> expected;
    for (int i = 73; i < 100; ++i) expected.push_back("line " + std::to_string(1000 + i));
    expected.push_back("after trim");
    EXPECT_EQ(messagesOf(contentOf(file)), expected);
}

// Peak memory of a whole run, in KiB, as the probe reports it.
long peakOf(const std::string& output) {
    const auto at = output.find("peak=");
    return at == std::string::npos ? -1 : std::stol(output.substr(at + 5));
}

TEST_F(LogFromABundle, TrimLeavesALogLinkedToADeviceAloneWithinItsBound) {
    std::filesystem::create_directories(logsFolder());
    const std::string file = logsFolder() + "/Fennic.log";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    std::ofstream(file) << "2026-01-01 00:00:00 +0000 a line\n";
    Ran plain = run(probe, {"trim", "1000000"});
    ASSERT_EQ(plain.status, 0);
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/zero", file);

    Ran linked = run(probe, {"trim", "1000000"});

    ASSERT_EQ(linked.status, 0) << "a link to an endless device is not read";
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    // Bound: no more than 64 MiB beyond what the same trim of a small file takes.
    EXPECT_LT(peakOf(linked.output) - peakOf(plain.output), test::memoryBoundKiB);
}

}  // namespace
}  // namespace ulv
