// Finding the running program's bundle from /proc/self/exe, once per process.
#include "Platform/Bundle/MainBundle.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"

#include "Platform/Places/Places.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::MainBundle {

namespace {

struct Found {
    std::optional<std::string> path;
    std::optional<BundleInfo> info;
};

const Found& found() {
    // A function-local static is made once even when several threads ask first.
    static const Found once = [] {
        Found f;
        if (auto exe = executablePath()) f.path = Bundle::bundleRootOf(*exe);
        if (f.path) f.info = BundleInfo::read(*f.path);
        return f;
    }();
    return once;
}

}  // namespace

std::optional<std::string> executablePath() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}


std::optional<std::string> bundlePath() { return found().path; }

const Plist::Dictionary* infoDictionary() {
    const Found& f = found();
    return f.info ? &f.info->infoDictionary() : nullptr;
}

std::optional<std::string> identifier() {
    const Found& f = found();
    return f.info ? f.info->identifier() : std::nullopt;
}

std::optional<std::string> stringForKey(std::string_view key) {
    const Found& f = found();
    return f.info ? f.info->stringForKey(key) : std::nullopt;
}

std::optional<std::string> resourcePath(std::string_view name, std::string_view ext) {
    const Found& f = found();
    return f.path ? Bundle::resourcePathIn(*f.path, name, ext) : std::nullopt;
}

std::optional<std::string> auxiliaryExecutablePath(std::string_view name) {
    if (!Places::isSingleName(name)) return std::nullopt;
    std::string folder;
    if (auto bundle = bundlePath()) {
        folder = *bundle + "/Contents/MacOS";
    } else {
        auto exe = executablePath();
        if (!exe) return std::nullopt;
        folder = exe->substr(0, exe->rfind('/'));
    }
    std::string path = folder + "/" + std::string(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return std::nullopt;
    return path;
}

}  // namespace ulv::MainBundle
