// Programs a test starts as children: talked to line by line, run to their end with their output
// caught, or simply left running until they are ended; and waiting for a child's end.
#include "TestSupport/ChildProcess.h"

#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ulv::test {
namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    // Close-on-exec, so that no other child a test starts holds this one's ends open.
    bool open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
    static void close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Lays out one output stream of the child: onto the pipe, left as this process's own, or onto /dev/null.
void place(posix_spawn_file_actions_t& actions, ChildProcess::Stream stream, int fd, const Pipe& pipe) {
    switch (stream) {
    case ChildProcess::Stream::piped: posix_spawn_file_actions_adddup2(&actions, pipe.write, fd); break;
    case ChildProcess::Stream::discarded: posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0); break;
    case ChildProcess::Stream::inherited: break;
    }
}

// Starts the command with the streams laid out; -1 when it could not be started. The child's ends
// of the pipes are closed here in any case.
pid_t spawn(std::vector<std::string>& command, std::optional<std::vector<std::string>>& environment, Pipe* input,
            ChildProcess::Stream output, Pipe& outputPipe, ChildProcess::Stream errors, Pipe& errorPipe) {
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = environment ? pointersTo(*environment) : std::vector<char*>{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) posix_spawn_file_actions_adddup2(&actions, input->read, STDIN_FILENO);
    place(actions, output, STDOUT_FILENO, outputPipe);
    place(actions, errors, STDERR_FILENO, errorPipe);
    pid_t pid = -1;
    if (command.empty() ||
        ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment ? envp.data() : environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (input) Pipe::close(input->read);
    Pipe::close(outputPipe.write);
    Pipe::close(errorPipe.write);
    return pid;
}

}  // namespace

int ChildProcess::Ran::exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

ChildProcess::ChildProcess(std::vector<std::string> command, std::optional<std::vector<std::string>> environment,
                           Stream output, Stream errors) {
    Pipe in, out, err;
    if (!in.open() || (output == Stream::piped && !out.open())) {
        Pipe::close(in.read);
        Pipe::close(in.write);
        return;
    }
    // Its errors are never read here: piped would only fill a pipe nobody empties.
    if (errors == Stream::piped) errors = Stream::inherited;
    pid_ = spawn(command, environment, &in, output, out, errors, err);
    input_ = in.write;
    output_ = out.read;
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Its output is read on while it ends, so that a child still writing is never stuck on a full pipe.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, nullptr, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            if (!readSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(output_ < 0 ? 20 : 0));
        }
    }
    Pipe::close(output_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), input_(other.input_), output_(other.output_), partial_(std::move(other.partial_)),
      lines_(std::move(other.lines_)), taken_(other.taken_) {
    other.pid_ = -1;
    other.input_ = -1;
    other.output_ = -1;
}

void ChildProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    if (input_ < 0 || ::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        ADD_FAILURE() << "could not write \"" << line << "\" to the child " << pid_;
}

void ChildProcess::closeInput() { Pipe::close(input_); }

std::optional<std::string> ChildProcess::nextLine(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (taken_ >= lines_.size()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (!readSome(static_cast<int>(left.count())) && output_ < 0) return std::nullopt;
    }
    return lines_[taken_++];
}

std::string ChildProcess::says(const std::string& commandLine) {
    if (!commandLine.empty()) send(commandLine);
    return nextLine().value_or("(nothing)");
}

bool ChildProcess::waitFor(const std::string& text, int guardSeconds, const std::function<void()>& between) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    for (;;) {
        if (saw(text)) return true;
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

bool ChildProcess::saw(const std::string& text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

int ChildProcess::stop() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    return wait();
}

int ChildProcess::wait() {
    while (readSome(20000)) {
    }
    int status = -1;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    killNow(pid_);
    pid_ = -1;
}

void ChildProcess::killNow(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::optional<int> ChildProcess::endsWithin(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    auto ended = endWithin(pid_, limit);
    if (ended) pid_ = -1;
    return ended;
}

std::optional<int> ChildProcess::endBy(int signal, std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, signal);
    return endsWithin(limit);
}

bool ChildProcess::readSome(int milliseconds) {
    if (output_ < 0) return false;
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n <= 0) {
        Pipe::close(output_);
        return false;
    }
    partial_.append(buffer, static_cast<std::size_t>(n));
    for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
    return true;
}

ChildProcess::Ran ChildProcess::run(std::vector<std::string> command, std::optional<std::vector<std::string>> environment,
                                    Stream errors) {
    Ran ran;
    Pipe out, err;
    if (!out.open() || (errors == Stream::piped && !err.open())) {
        Pipe::close(out.read);
        Pipe::close(out.write);
        return ran;
    }
    const pid_t pid = spawn(command, environment, nullptr, Stream::piped, out, errors, err);
    // Both streams are read as they come, so that a child filling one while the other is awaited never stalls.
    std::vector<pollfd> open{{out.read, POLLIN, 0}};
    if (err.read >= 0) open.push_back({err.read, POLLIN, 0});
    while (pid > 0 && !open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = open.size(); i-- > 0;) {
            if (!open[i].revents) continue;
            char buffer[4096];
            ssize_t got = ::read(open[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (open[i].fd == out.read ? ran.output : ran.errors).append(buffer, static_cast<std::size_t>(got));
            } else {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    if (pid > 0) ::waitpid(pid, &ran.status, 0);
    Pipe::close(out.read);
    Pipe::close(err.read);
    return ran;
}

pid_t ChildProcess::startSleeper() {
    char program[] = "/bin/sleep";
    char seconds[] = "60";
    char* argv[] = {program, seconds, nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    return pid;
}

std::optional<int> ChildProcess::endWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool isStopped(pid_t pid) {
    std::error_code error;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        // The state follows the command name, which is in parentheses and may hold any character.
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) return false;
        const char state = stat[close + 2];
        if (state != 'T' && state != 't') return false;
        any = true;
    }
    return any;
}

std::string shellOutput(const std::string& commandLine) {
    return ChildProcess::run({"/bin/sh", "-c", commandLine}).output;
}

}  // namespace ulv::test
