// The quit-restoring start between real processes on a private session bus: the probe copied into
// a temporary bundle runs both as the copy to be asked and as the start that asks.
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

constexpr const char* displayName = "Lumbrel";
constexpr const char* codeName = "lumbrel";

struct Started {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

Started start(const std::string& executable, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& variables) {
    std::vector<std::string> envTexts = environmentWith(variables);
    std::vector<char*> envp = pointersTo(envTexts);
    std::vector<std::string> argTexts{executable};
    argTexts.insert(argTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    Started started;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    if (posix_spawn(&started.pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    started.out = out[0];
    started.err = err[0];
    return started;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// One line from a pipe, waiting at most `seconds` for it.
std::optional<std::string> readLine(int fd, double seconds) {
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        if (::read(fd, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

struct Ran {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

Ran finish(Started started) {
    Ran ran;
    ran.err = readAll(started.err);
    ran.out = readAll(started.out);
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    ran.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

struct QuitCase {
    const char* title;
    std::vector<std::string> copies;  // how each running copy takes the command: "obey" or "ignore"
    const char* asking;               // "command" or "polite"
    int exitStatus;
    std::string out;
    std::string err;
    std::vector<bool> copiesEnd;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.title; }

class QuitRestoringStart : public testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        // Tests run side by side, each on its own bus but all in one process table: each case's
        // copies need an identifier of their own.
        std::string bundleID = std::string("com.quembly.test.lumbrel.") + GetParam().title;
        executable_ = TemporaryBundle::make(root_, displayName, codeName, ULV_LIFE_PROBE,
                                            TemporaryBundle::suiteAppInfo(bundleID, displayName, codeName));
        variables_ = {{"HOME", root_}, {"XDG_STATE_HOME", root_ + "/state"}, {"XDG_CONFIG_HOME", root_ + "/config"}};
    }
    void TearDown() override {
        for (auto& copy : copies_)
            if (copy.pid > 0) {
                ::kill(copy.pid, SIGKILL);
                finish(copy);
            }
    }

    TemporaryFolder folder_{"quit-restoring"};
    std::string root_ = folder_.path();
    std::string executable_;
    std::map<std::string, std::string> variables_;
    std::vector<Started> copies_;
};

TEST_P(QuitRestoringStart, asksTheRunningCopyWaitsAndSaysHowItWent) {
    const QuitCase& c = GetParam();
    for (const auto& how : c.copies) {
        copies_.push_back(start(executable_, {"serve", how}, variables_));
        ASSERT_GT(copies_.back().pid, 0);
        ASSERT_EQ(readLine(copies_.back().out, 20), std::optional<std::string>("ready"));
    }
    auto variables = variables_;
    variables["LIFE_PROBE_ASKING"] = c.asking;
    // A copy that ignores the command would hold the test for the full wait otherwise.
    variables["LIFE_PROBE_TIMEOUT"] = c.exitStatus == 1 ? "1" : "20";
    Ran ran = finish(start(executable_, {"--quit-restoring"}, variables));
    EXPECT_EQ(ran.exitStatus, c.exitStatus);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
    ASSERT_EQ(copies_.size(), c.copiesEnd.size());
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        bool ended = ChildProcess::endWithin(copies_[i].pid, std::chrono::milliseconds(c.copiesEnd[i] ? 10000 : 500))
                         .has_value();
        EXPECT_EQ(ended, c.copiesEnd[i]) << "copy " << i;
        if (ended) {
            ::close(copies_[i].out);
            ::close(copies_[i].err);
            copies_[i].pid = -1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitRestoringStart,
    testing::Values(QuitCase{"noCopyRunning", {}, "command", 0, "Lumbrel is not running.\n", "", {}},
                    QuitCase{"aCopyThatQuitsOnTheCommand", {"obey"}, "command", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true}},
                    QuitCase{"twoCopiesBothQuit", {"obey", "obey"}, "command", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true, true}},
                    QuitCase{"aCopyThatIgnoresTheCommand", {"ignore"}, "command", 1, "",
                             "Lumbrel was asked to quit, but is still running after 30 seconds.\n", {false}},
                    QuitCase{"oneOfTwoCopiesIgnoresTheCommand", {"obey", "ignore"}, "command", 1, "",
                             "Lumbrel was asked to quit, but is still running after 30 seconds.\n", {true, false}},
                    QuitCase{"aCopyAskedPolitely", {"ignore"}, "polite", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(QuitRestoringOutsideABundle, refusesWithTheWayToRunItAndStatusTwo) {
    Ran ran = finish(start(ULV_LIFE_PROBE, {"--quit-restoring"}, {}));
    EXPECT_EQ(ran.exitStatus, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err,
              "LifeProbe --quit-restoring is run from inside the app: LifeProbe.app/Contents/MacOS/LifeProbe "
              "--quit-restoring\n");
}

}  // namespace
}  // namespace ulv
