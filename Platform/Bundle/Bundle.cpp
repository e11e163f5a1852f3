// Telling a bundled executable by its path, and the paths inside a bundle.
#include "Platform/Bundle/Bundle.h"

#include "Platform/Places/Places.h"

#include <sys/stat.h>

namespace ulv::Bundle {

namespace {

// Splits off the last component: the text after the last "/", leaving the text before it in path.
std::optional<std::string_view> takeLast(std::string_view& path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view last = path.substr(slash + 1);
    path = path.substr(0, slash);
    return last;
}

}  // namespace

std::optional<std::string> bundleRootOf(std::string_view executablePath) {
    std::string_view rest = executablePath;
    auto executable = takeLast(rest);
    if (!executable || executable->empty()) return std::nullopt;
    if (takeLast(rest) != std::string_view("MacOS")) return std::nullopt;
    if (takeLast(rest) != std::string_view("Contents")) return std::nullopt;
    // What is left ends with the bundle folder's own name.
    auto slash = rest.rfind('/');
    std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (name.size() <= 4 || !name.ends_with(".app")) return std::nullopt;
    return std::string(rest);
}

std::string infoPlistPath(std::string_view bundlePath) { return std::string(bundlePath) + "/Contents/Info.plist"; }

std::optional<std::string> resourcePathIn(std::string_view bundlePath, std::string_view name, std::string_view ext) {
    std::string file(name);
    if (!ext.empty()) file += "." + std::string(ext);
    if (!Places::isSingleName(file) || !Places::isSingleName(name)) return std::nullopt;
    std::string path = std::string(bundlePath) + "/Contents/Resources/" + file;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return path;
}

}  // namespace ulv::Bundle
