// The allowed folders under their own lock, and the program path of a process from /proc.
#include "WindowSharedKit/Scope/TestScope.h"

#include "CommonKit/Life/TestHook.h"
#include "Platform/Processes/Processes.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace ulv::TestScope {

namespace {

std::mutex lock;
std::vector<std::string> allowed;

std::string resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

}  // namespace

bool allows(std::int32_t pid) {
    if (!TestHook::isTestBuild() || pid == ::getpid()) return true;
    auto app = Processes::runningApp(pid);
    if (!app || app->executable.empty()) return false;
    return allowsProgram(app->executable.string());
}

void allow(const std::vector<std::string>& programsUnder) {
    std::vector<std::string> kept;
    for (const std::string& path : programsUnder) {
        if (path.empty()) continue;
        std::string folder = resolved(path);
        if (folder.back() != '/') folder += '/';
        kept.push_back(std::move(folder));
    }
    std::lock_guard<std::mutex> guard(lock);
    allowed = std::move(kept);
}

std::vector<std::string> folders() {
    std::lock_guard<std::mutex> guard(lock);
    return allowed;
}

bool allowsProgram(const std::string& path) {
    if (path.empty()) return false;
    std::lock_guard<std::mutex> guard(lock);
    for (const std::string& folder : allowed)
        if (path.starts_with(folder)) return true;
    return false;
}

}  // namespace ulv::TestScope
