// Real xterm windows for the desktop tests: opened with a title and geometry, waited for until the
// window manager lists and frames them, and ended with the test.
#include "TestSupportKit/Xterm.h"

#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

namespace ulv::test {
namespace {

// A window manager that is still starting up would leave the window unlisted.
ChildProcess startedOnceTheManagerRuns(const std::string& title, const std::string& geometry, std::string program,
                                       const std::vector<std::string>& options, const std::vector<std::string>& runs) {
    runUntil(managerRuns, 30);
    std::vector<std::string> command{std::move(program), "-T", title, "-geometry", geometry};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back("-e");
    command.insert(command.end(), runs.begin(), runs.end());
    return ChildProcess(std::move(command), std::nullopt, ChildProcess::Stream::inherited);
}

}  // namespace

Xterm::Xterm(std::string title, std::string geometry, std::string program, std::vector<std::string> options,
             std::vector<std::string> runs)
    : title_(std::move(title)),
      process_(startedOnceTheManagerRuns(title_, geometry, std::move(program), options, runs)),
      pid_(process_.pid()) {
    if (pid_ <= 0) {
        pid_ = 0;
        return;
    }
    XClient x;
    runUntil([&] {
        number_ = x.windowOf(pid_).value_or(0);
        return number_ != 0;
    });
    // Framed: the window manager has said how it decorates the window, so its frame is known.
    if (number_ != 0) runUntil([&] { return x.hasProperty(number_, "_NET_FRAME_EXTENTS"); });
}

bool Xterm::ended() {
    if (process_.pid() > 0 && !process_.endsWithin(std::chrono::milliseconds(0))) return false;
    pid_ = 0;
    return true;
}

}  // namespace ulv::test
