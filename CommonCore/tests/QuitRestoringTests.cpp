// The quit-restoring start: recognising the argument, the order of watch and ask, and the outcomes.
#include "CommonCore/Suite/QuitRestoring.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using QuitRestoring::Outcome;

TEST(QuitRestoring, IsAskedOnlyByTheExactArgumentAfterTheProgramPath) {
    struct Row {
        std::vector<std::string> arguments;
        bool asked;
    };
    const Row table[] = {
        {{"/opt/Dulmere.app/Contents/MacOS/Fennic", "--quit-restoring"}, true},
        {{"Fennic", "-v", "--quit-restoring"}, true},
        {{"--quit-restoring"}, false},
        {{"Fennic", "--quit-restoring=yes"}, false},
        {{"Fennic", "--QUIT-RESTORING"}, false},
        {{"Fennic", "-quit-restoring"}, false},
        {{"Fennic"}, false},
        {{}, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        EXPECT_EQ(QuitRestoring::isAsked(row.arguments), row.asked);
    }
}

// Seams that record what the run did with them.
struct Recorder {
    std::vector<std::int32_t> running;
    bool endsInTime = true;
    std::vector<std::string> calls;
    double waitedFor = -1;

    QuitRestoring::Seams seams() {
        return {
            [this] { return running; },
            [this](const std::vector<std::int32_t>& pids) {
                calls.push_back("watch " + testing::PrintToString(pids));
                return [this](double seconds) {
                    waitedFor = seconds;
                    calls.push_back("wait");
                    return endsInTime;
                };
            },
            [this](const std::vector<std::int32_t>& pids) { calls.push_back("ask " + testing::PrintToString(pids)); },
        };
    }
};

TEST(QuitRestoring, NoCopyRunningIsNeitherWatchedNorAsked) {
    Recorder recorder;
    EXPECT_EQ(QuitRestoring::run(recorder.seams(), QuitRestoring::timeout), Outcome::noneRunning);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(QuitRestoring, CopiesAreWatchedThenAskedThenWaitedFor) {
    struct Row {
        bool endsInTime;
        Outcome outcome;
    };
    for (const Row& row : {Row{true, Outcome::gone}, Row{false, Outcome::stillRunning}}) {
        Recorder recorder;
        recorder.running = {412, 977};
        recorder.endsInTime = row.endsInTime;
        EXPECT_EQ(QuitRestoring::run(recorder.seams(), QuitRestoring::timeout), row.outcome);
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"watch { 412, 977 }", "ask { 412, 977 }", "wait"}));
        EXPECT_EQ(recorder.waitedFor, 30);
    }
}

TEST(QuitRestoring, EachOutcomeHasItsSentenceAndExitStatus) {
    struct Row {
        Outcome outcome;
        std::string sentence;
        std::int32_t status;
    };
    const Row table[] = {
        {Outcome::noneRunning, "Dulmere is not running.", 0},
        {Outcome::gone, "Dulmere has put everything back and quit.", 0},
        {Outcome::stillRunning, "Dulmere was asked to quit, but is still running after 30 seconds.", 1},
    };
    for (const Row& row : table) {
        EXPECT_EQ(QuitRestoring::message(row.outcome, "Dulmere"), row.sentence);
        EXPECT_EQ(QuitRestoring::exitStatus(row.outcome), row.status);
    }
}

}  // namespace
}  // namespace ulv
