// The allowed folders under their own lock, and the program path of a process from /proc.
#include "WindowSharedKit/Scope/TestScope.h"

#include "CommonKit/Life/TestHook.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Runtime/ProcessWide.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace ulv::TestScope {

namespace {

struct Folders {
    std::mutex lock;
    std::vector<std::string> allowed;
};

Folders& allowedFolders() {
    static ProcessWide<Folders> one;
    return *one;
}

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
    Folders& f = allowedFolders();
    std::lock_guard<std::mutex> guard(f.lock);
    f.allowed = std::move(kept);
}

std::vector<std::string> folders() {
    Folders& f = allowedFolders();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.allowed;
}

bool allowsProgram(const std::string& path) {
    if (path.empty()) return false;
    Folders& f = allowedFolders();
    std::lock_guard<std::mutex> guard(f.lock);
    for (const std::string& folder : f.allowed)
        if (path.starts_with(folder)) return true;
    return false;
}

}  // namespace ulv::TestScope
