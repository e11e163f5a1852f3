// The link probe as a child process: its output line by line, its input, and an orderly stop.
#pragma once

#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ulv::testing_link {

class LinkProbe {
public:
    // Runs `executable` (the probe by default) with the arguments, the caller's environment and `variables` over it.
    explicit LinkProbe(std::vector<std::string> arguments, const std::map<std::string, std::string>& variables = {},
                       std::string executable = ULV_LINK_PROBE) {
        std::vector<std::string> envTexts = environmentWith(variables);
        std::vector<char*> envp = pointersTo(envTexts);
        arguments.insert(arguments.begin(), executable);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        if (posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        output_ = out[0];
        input_ = in[1];
    }
    ~LinkProbe() {
        if (pid_ > 0) stop();
        if (output_ >= 0) close(output_);
        if (input_ >= 0) close(input_);
    }
    LinkProbe(const LinkProbe&) = delete;
    LinkProbe& operator=(const LinkProbe&) = delete;

    pid_t pid() const { return pid_; }

    // Waits until a line holding `text` has come, or the probe has ended, or a generous guard of
    // time has passed; true when the line came.
    // With `between`, it is called every few milliseconds while waiting (to run this process's main loop).
    bool waitFor(const std::string& text, int guardSeconds = 20, const std::function<void()>& between = {}) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
        for (;;) {
            for (const auto& line : lines_)
                if (line.find(text) != std::string::npos) return true;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (between) {
                between();
                if (!readSome(10) && output_ < 0) return false;
            } else if (!readSome(static_cast<int>(left.count()))) {
                return false;
            }
        }
    }
    bool saw(const std::string& text) const {
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return lines_; }

    void tell(const std::string& line) {
        std::string text = line + "\n";
        (void)!write(input_, text.data(), text.size());
    }

    // SIGTERM, then everything it still says, then its exit status.
    int stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        return wait();
    }
    int wait() {
        while (readSome(20000)) {
        }
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    // False at end of output or when nothing came in time.
    bool readSome(int milliseconds) {
        if (output_ < 0) return false;
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            close(output_);
            output_ = -1;
            return false;
        }
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

}  // namespace ulv::testing_link
