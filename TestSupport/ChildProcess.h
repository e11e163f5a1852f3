// Programs a test starts as children: talked to line by line, run to their end with their output
// caught, or simply left running until they are ended; and waiting for a child's end.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ulv::test {

class ChildProcess {
public:
    // What becomes of one of the child's output streams: a pipe this process reads, this
    // process's own stream, or nowhere (so that nothing of the child holds the test's output open).
    enum class Stream { piped, inherited, discarded };

    struct Ran {
        int status = -1;  // as waitpid gives it
        std::string output;
        std::string errors;  // only when they were piped
        // The exit code, or 128 plus the signal that ended it, as a shell reports it.
        int exitCode() const;
    };

    // Starts command[0] (a path, or a name looked up on PATH) with the rest as its arguments, and
    // `environment` (NAME=value texts) or this process's own. Its standard input is always a pipe;
    // its errors are not read here (inherited or discarded).
    explicit ChildProcess(std::vector<std::string> command,
                          std::optional<std::vector<std::string>> environment = std::nullopt,
                          Stream output = Stream::piped, Stream errors = Stream::inherited);
    // Closes its input and, while it runs, asks it to end (SIGTERM), then ends it (SIGKILL) if it
    // has not within a few seconds; it is always reaped.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // -1 when it could not be started, and after it has been reaped.
    pid_t pid() const { return pid_; }

    // Writes a line (a line feed is added) to its standard input.
    void send(const std::string& line);
    void closeInput();

    // The next line it writes that has not been taken yet; none when none comes within `limit` or it
    // has closed its output.
    std::optional<std::string> nextLine(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Sends a command, when given, and gives the line that answers it ("(nothing)" when none comes).
    std::string says(const std::string& commandLine = {});

    // Waits until a line holding `text` has come (taken or not), or it has closed its output, or a
    // generous guard of time has passed; true when the line came. With `between`, that is called
    // every few milliseconds while waiting (to run this process's main loop).
    bool waitFor(const std::string& text, int guardSeconds = 20, const std::function<void()>& between = {});
    bool saw(const std::string& text) const;
    // Every line it has written so far.
    const std::vector<std::string>& lines() const { return lines_; }

    // SIGTERM, then everything it still says, then its wait status.
    int stop();
    // Everything it still says, then its wait status.
    int wait();
    // Ends it at once, as a crash would, and reaps it.
    void kill();
    // Waits up to `limit` for it to end and reaps it; its wait status, or none while it still runs.
    std::optional<int> endsWithin(std::chrono::milliseconds limit);
    // Sends it the signal and waits up to `limit` for its end: its wait status, or none when it did
    // not end in time (or had ended before).
    std::optional<int> endBy(int signal, std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Runs a command to its end with its standard output (and, when asked, its errors) caught.
    static Ran run(std::vector<std::string> command, std::optional<std::vector<std::string>> environment = std::nullopt,
                   Stream errors = Stream::inherited);

    // /bin/sleep for a minute with this process's environment: a real process that stays until it is
    // ended. -1, with the test failed, when it cannot be started.
    static pid_t startSleeper();
    // Waits up to `limit` for the child to end and reaps it; gives its wait status, or none while it still runs.
    static std::optional<int> endWithin(pid_t pid, std::chrono::milliseconds limit);
    // Ends the child at once, as a crash would, and reaps it.
    static void killNow(pid_t pid);

private:
    // False at the end of its output or when nothing came within the time.
    bool readSome(int milliseconds);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
};

// The standard output of a shell command line (run by /bin/sh with this process's environment).
std::string shellOutput(const std::string& commandLine);

// Whether every thread of the process has stopped (a stop signal took hold of it all), as /proc
// shows it; false for a process that is gone.
bool isStopped(pid_t pid);

}  // namespace ulv::test
