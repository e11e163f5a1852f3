// The boards app among the running processes.
#include "ShadingKit/Boards/BoardsApp.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Processes/Processes.h"

#include <mutex>
#include <unordered_set>

namespace ulv::BoardsApp {

namespace {

std::mutex takenLock;
std::unordered_set<std::int32_t>& taken() {
    static std::unordered_set<std::int32_t> pids;
    return pids;
}

}  // namespace

void takeAsBoardsForTests(std::int32_t pid) {
    std::lock_guard<std::mutex> guard(takenLock);
    taken().insert(pid);
}

bool isTakenForTests(std::int32_t pid) {
    if (!TestHook::isTestBuild()) return false;
    std::lock_guard<std::mutex> guard(takenLock);
    return taken().contains(pid);
}

bool isBoardsProcess(std::int32_t pid) {
    if (isTakenForTests(pid)) return true;
    const auto app = Processes::runningApp(pid);
    return app && !app->terminated && app->bundleIdentifier == Suite::gorrish();
}

std::optional<std::string> claimOf(std::int32_t pid) {
    if (!isBoardsProcess(pid)) return std::nullopt;
    return Suite::gorrish();
}

std::optional<std::int32_t> pid() {
    if (TestHook::isTestBuild()) {
        std::lock_guard<std::mutex> guard(takenLock);
        for (std::int32_t taken : taken())
            if (Processes::identityOf(taken)) return taken;
    }
    for (const auto& app : Processes::runningApps())
        if (!app.terminated && app.bundleIdentifier == Suite::gorrish()) return app.identity.pid;
    return std::nullopt;
}

bool runs() {
    for (const auto& app : Processes::runningApps())
        if (!app.terminated && app.bundleIdentifier == Suite::gorrish()) return true;
    return false;
}

}  // namespace ulv::BoardsApp
