// The hang watch against a real main thread that is kept busy, with its lines read back from the
// log file.
#include "CommonKit/Life/HangWatch.h"

#include "CommonCore/Log/LogStamp.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupport/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

struct Busy {
    const char* title;
    int seconds;             // how long the main thread is kept busy
    bool stopWhileBusy;      // the watch is stopped right after, before the loop runs again
    std::vector<std::string> lines;  // patterns of the watch's lines, in order
};

void PrintTo(const Busy& c, std::ostream* os) { *os << c.title; }

const std::string time = R"(\d{2}:\d{2}:\d{2})";

class HangWatchBusyMainThread : public testing::TestWithParam<Busy> {
protected:
    void SetUp() override {
        test::ensureApplication();
        Log::setFile(folder_ + "/watch.log");
    }
    void TearDown() override {
        HangWatch::stop();
        Log::setFile(std::nullopt);
    }

    // The watch's own lines, stamps cut off.
    std::vector<std::string> watchLines() const {
        std::ifstream in(folder_ + "/watch.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.find("the main thread") != std::string::npos) lines.push_back(line.substr(LogStamp::length + 1));
        return lines;
    }

    test::TemporaryFolder temporary_{"hang-watch"};
    std::string folder_ = temporary_.path();
};

TEST_P(HangWatchBusyMainThread, writesWhatTheMainThreadWasUpTo) {
    const Busy& c = GetParam();
    HangWatch::start();
    HangWatch::start();  // a second start makes no second watch: one line per hang, not two
    // Let a few pings be answered on time first.
    test::runFor(1.2);
    std::this_thread::sleep_for(std::chrono::seconds(c.seconds));
    if (c.stopWhileBusy) {
        HangWatch::stop();
    } else {
        // The answer to the open ping runs now; then the watch goes on quietly.
        test::runUntil([&] { return watchLines().size() >= c.lines.size(); }, 5);
        test::runFor(1.2);
    }
    auto lines = watchLines();
    ASSERT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(c.lines[i]))) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HangWatchBusyMainThread,
    testing::Values(
        Busy{"threeSecondsGiveOneHangLine", 3, false,
             {R"(the main thread did not answer for [23]\.\d s \(from )" + time + R"(\))"}},
        Busy{"twelveSecondsAreSaidAtTenAndThenGiveTheHangLine", 12, false,
             {R"(the main thread has not answered for 10 s \(since )" + time + R"(\))",
              R"(the main thread did not answer for 1[12]\.\d s \(from )" + time + R"(; said at 10 s\))"}},
        Busy{"busyAtQuittingGivesTheQuittingLine", 3, true,
             {R"(the main thread did not answer for [23]\.\d s while quitting \(from )" + time + R"(\))"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(HangWatchQuiet, aMainThreadThatAnswersOnTimeGivesNoLine) {
    test::ensureApplication();
    test::TemporaryFolder folder{"hang-watch"};
    std::string file = folder.path() + "/watch.log";
    Log::setFile(file);
    HangWatch::start();
    test::runFor(2);
    HangWatch::stop();
    Log::setFile(std::nullopt);
    const std::string content = test::contentOf(file);
    EXPECT_EQ(content.find("the main thread"), std::string::npos) << content;
}

}  // namespace
}  // namespace ulv
