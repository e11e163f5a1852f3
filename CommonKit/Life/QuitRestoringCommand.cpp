// Finding the running copies in /proc, asking them by notice or by SIGTERM, and waiting on their
// pidfds under one deadline.
#include "CommonKit/Life/QuitRestoringCommand.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/ProcessHandle.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/Runtime/Uptime.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace ulv::QuitRestoringCommand {

namespace {

// Ends the process without running static destructors: nothing of the program was started, and
// the bus connection's own teardown must not change the exit status.
[[noreturn]] void end(const std::string& line, bool toError, int status) {
    std::FILE* stream = toError ? stderr : stdout;
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

}  // namespace

std::string outsideBundleSentence(const std::string& name, const std::string& codeName) {
    return name + " --quit-restoring is run from inside the app: " + name + ".app/Contents/MacOS/" + codeName +
           " --quit-restoring";
}

QuitRestoring::Seams seams(Asking asking, const std::string& bundleID) {
    QuitRestoring::Seams made;
    made.running = [bundleID] {
        QuitRestoring::Seams::Pids pids;
        const pid_t self = ::getpid();
        for (const auto& app : Processes::runningApps())
            if (app.bundleIdentifier == bundleID && !app.terminated && app.identity.pid != self)
                pids.push_back(app.identity.pid);
        return pids;
    };
    made.watch = [](const QuitRestoring::Seams::Pids& pids) -> QuitRestoring::Seams::Waiter {
        // Handles taken now, before the copies are asked, so that an end that comes at once counts.
        auto handles = std::make_shared<std::vector<std::unique_ptr<ProcessHandle>>>();
        for (auto pid : pids) handles->push_back(std::make_unique<ProcessHandle>(pid));
        return [handles](double seconds) {
            const Uptime deadline = Uptime::now().adding(seconds < 0 ? 0 : seconds);
            bool allEnded = true;
            for (const auto& handle : *handles) {
                if (!ProcessEnd::isRunning(handle->pid())) continue;
                double left = deadline.since(Uptime::now());
                bool ended = handle->state() == ProcessHandle::State::unknown
                                 ? ProcessEnd::waitForEnd(handle->pid(), left < 0 ? 0 : left, nullptr)
                                 : handle->waitForEnd(left < 0 ? 0 : left);
                if (!ended) {
                    allEnded = false;
                    break;
                }
            }
            handles->clear();
            return allEnded;
        };
    };
    if (asking == Asking::command) {
        made.ask = [bundleID](const QuitRestoring::Seams::Pids&) {
            // One notice reaches every copy's control listener.
            Notices::post(ControlProtocol::channel(bundleID),
                          std::string(ControlProtocol::rawValue(ControlProtocol::Command::quitRestoring)));
        };
    } else {
        made.ask = [](const QuitRestoring::Seams::Pids& pids) {
            for (auto pid : pids)
                if (auto identity = Processes::identityOf(pid)) Processes::signal(*identity, SIGTERM);
        };
    }
    return made;
}

void runIfAsked(Asking asking, int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + (argc > 0 ? argc : 0));
    runIfAsked(asking, arguments, QuitRestoring::timeout);
}

void runIfAsked(Asking asking, std::span<const std::string> arguments, double timeout) {
    if (!QuitRestoring::isAsked(arguments)) return;
    const std::string& name = AppInfo::name();
    auto bundleID = MainBundle::identifier();
    if (!bundleID) end(outsideBundleSentence(name, AppInfo::codeName()), true, 2);

    // The bus wants an application object; none exists yet at this point of the entry.
    static int appArgc = 1;
    static std::string programName = arguments.empty() ? name : arguments.front();
    static char* appArgv[] = {programName.data(), nullptr};
    if (!QCoreApplication::instance()) static ProcessWide<QCoreApplication> application(appArgc, appArgv);

    auto outcome = QuitRestoring::run(seams(asking, *bundleID), timeout);
    end(QuitRestoring::message(outcome, name), outcome == QuitRestoring::Outcome::stillRunning,
        QuitRestoring::exitStatus(outcome));
}

}  // namespace ulv::QuitRestoringCommand
