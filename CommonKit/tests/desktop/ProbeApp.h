// A probe program running as a suite app from a bundle of its own, talked to line by line.
#pragma once

#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ulv::testing_probe {

// A temporary home whose log, state and configuration folders every probe of a test shares.
class Home {
public:
    Home() {
        // The programs make their logs folder at launch; a probe has no launch of that kind.
        std::filesystem::create_directories(root() + "/state/Ulvastra/Logs");
    }

    const std::string& root() const { return sandbox_.path(); }
    const Sandbox& sandbox() const { return sandbox_; }
    std::string logFile(const std::string& codeName) const { return root() + "/state/Ulvastra/Logs/" + codeName + ".log"; }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID) const {
        return TemporaryBundle::make(root(), display, codeName, ULV_HOTKEY_PROBE,
                                     TemporaryBundle::suiteAppInfo(bundleID, display, codeName));
    }

private:
    Sandbox sandbox_{"hotkeys-desktop"};
};

class ProbeApp {
public:
    ProbeApp(const Home& home, const std::string& executable) : ProbeApp(home.sandbox(), executable) {}

    // Any probe program, run with the sandbox's folders as its home.
    ProbeApp(const Sandbox& sandbox, const std::string& executable) {
        std::vector<std::string> envTexts = sandbox.childEnvironment();
        std::vector<char*> envp = pointersTo(envTexts);
        std::string program = executable;
        char* argv[] = {program.data(), nullptr};

        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toProbe_ = in[1];
        fromProbe_ = out[0];
    }

    ~ProbeApp() {
        if (toProbe_ >= 0) close(toProbe_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromProbe_ >= 0) close(fromProbe_);
    }
    ProbeApp(const ProbeApp&) = delete;
    ProbeApp& operator=(const ProbeApp&) = delete;

    pid_t pid() const { return pid_; }

    void send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(write(toProbe_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line the probe writes; none when it writes none within `limit` or has ended.
    std::optional<std::string> nextLine(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromProbe_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            ssize_t got = read(fromProbe_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Sends a command, when given, and gives the line that answers it.
    std::string says(const std::string& commandLine = {}) {
        if (!commandLine.empty()) send(commandLine);
        return nextLine().value_or("(nothing)");
    }

    // Ends the probe at once, as a crash would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Asks the probe to quit and waits for it.
    void quit() {
        send("quit");
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
    std::string buffer_;
};

}  // namespace ulv::testing_probe
