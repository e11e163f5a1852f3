// A program brought forward on a real desktop takes the front from another program's window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    pclose(pipe);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string activeWindowName() { return output("xdotool getactivewindow getwindowname 2>/dev/null"); }

// Waits, within a generous bound, until the active window has the given name.
bool becomesActive(const std::string& name) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (activeWindowName() == name) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A child with its standard input and output as pipes.
struct Child {
    pid_t pid = -1;
    FILE* in = nullptr;
    FILE* out = nullptr;

    explicit Child(std::vector<std::string> arguments) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        in = fdopen(toChild[1], "w");
        out = fdopen(fromChild[0], "r");
    }
    ~Child() {
        if (in) fclose(in);
        if (out) fclose(out);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string line() {
        char buffer[256];
        if (!out || !fgets(buffer, sizeof buffer, out)) return {};
        std::string text(buffer);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void say(const char* text) {
        fputs(text, in);
        fflush(in);
    }
};

TEST(Activation, BringForwardTakesTheFrontWhileAnotherProgramIsActive) {
    Child probe({ULV_COMMONKIT_PROBE, "activation"});
    ASSERT_EQ(probe.line(), "shown");
    ASSERT_TRUE(becomesActive("activation probe")) << activeWindowName();

    Child other({"/usr/bin/xterm", "-T", "another program"});
    ASSERT_TRUE(becomesActive("another program")) << activeWindowName();

    probe.say("go\n");
    EXPECT_EQ(probe.line(), "active=1");
    EXPECT_TRUE(becomesActive("activation probe")) << activeWindowName();
    probe.say("quit\n");
}

}  // namespace
