// Every built program starts as a windowless application and quits in order on a quit signal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

struct Program {
    const char* folder;
    const char* displayName;
    int quitSignal;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.displayName << " (signal " << p.quitSignal << ")"; }

std::string executableOf(const Program& p) {
    return std::string(ULV_SOURCE_DIR) + "/apps/" + p.folder + "/build/" + p.displayName +
           ".app/Contents/MacOS/" + p.folder;
}

// Waits for the child to end, up to `limit`; gives its wait status, or -1 when it still runs.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

class ProgramLife : public testing::TestWithParam<Program> {};

TEST_P(ProgramLife, runsUntilAQuitSignalAndThenEndsCleanly) {
    const auto path = executableOf(GetParam());
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);

    // A program without windows has nothing to wait for: it must simply stay up.
    EXPECT_EQ(waitFor(pid, std::chrono::milliseconds(1500)), -1) << "the program ended by itself";

    ::kill(pid, GetParam().quitSignal);
    int status = waitFor(pid, std::chrono::seconds(20));
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the program did not quit on the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramLife,
                         testing::Values(Program{"Marrowick", "Ulvastra", SIGTERM},
                                         Program{"Fennic", "Dulmere", SIGTERM},
                                         Program{"Orrelan", "Quistel", SIGTERM},
                                         Program{"Zentrel", "Brellide", SIGTERM},
                                         Program{"Pivvery", "Ostravel", SIGINT},
                                         Program{"Halvane", "Pellinor", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
