// The table of running apps over made-up reads of the desktop: a read whose questions to the X server
// went unanswered says nothing of what runs, so the table reads again before it answers, and says it
// cannot tell, never "none", while no read has answered.
#include "ZentrelKit/Desk/RunningApps.h"

#include "Platform/Processes/Processes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace ulv::zentrel {
namespace {

const AppIdentity pad = AppIdentity::desktopEntry("org.example.Pad.desktop");

// This process stands for the app's copy, since the table answers only copies whose process lives.
RunningApps::Copy living() {
    const auto me = Processes::identityOf(::getpid());
    return RunningApps::Copy{me->pid, me->startTicks, std::nullopt};
}

enum class Read { unanswered, without, with };

// The reads in turn, the last of them again once they run out.
struct Reads {
    std::vector<Read> reads;
    std::atomic<int> made{0};

    RunningApps::Reader reader() {
        return [this](const RunningApps::Table*) {
            const Read read = reads[std::min<std::size_t>(static_cast<std::size_t>(made++), reads.size() - 1)];
            RunningApps::Table table;
            table.windowsRead = read != Read::unanswered;
            if (read == Read::with) table.copies[pad.text()].push_back(living());
            return table;
        };
    }
};

struct Case {
    const char* name;
    std::vector<Read> reads;
    std::optional<std::vector<std::int32_t>> answer;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Answers : public ::testing::TestWithParam<Case> {};

TEST_P(Answers, TheTableSaysWhatItsReadsTell) {
    const Case& c = GetParam();
    Reads reads{c.reads};
    const auto table = RunningApps::over(reads.reader());
    const std::optional<std::vector<RunningApps::Copy>> copies = table->copiesOf(pad);
    std::optional<std::vector<std::int32_t>> pids;
    if (copies) {
        pids.emplace();
        for (const auto& copy : *copies) pids->push_back(copy.pid);
    }
    EXPECT_EQ(pids, c.answer) << (pids ? "told" : "could not tell") << " after " << reads.made << " reads";
    // Reads that go unanswered are asked again a few times, not without end.
    EXPECT_LE(reads.made, 4);
}

INSTANTIATE_TEST_SUITE_P(RunningApps, Answers,
                         ::testing::Values(Case{"ARunningCopy", {Read::with}, std::vector<std::int32_t>{::getpid()}},
                                           Case{"NoneRunning", {Read::without}, std::vector<std::int32_t>{}},
                                           Case{"AnUnansweredReadThenAnAnsweredOne", {Read::unanswered, Read::with},
                                                std::vector<std::int32_t>{::getpid()}},
                                           Case{"AnUnansweredReadThenNoneRunning", {Read::unanswered, Read::without},
                                                std::vector<std::int32_t>{}},
                                           Case{"NoReadAnswered", {Read::unanswered}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv::zentrel
