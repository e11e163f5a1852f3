// Reading the program's own description from its bundle's information dictionary.
#include "CommonKit/Life/AppInfo.h"

#include "CommonCore/Suite/AppVersion.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Bundle/MainBundle.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace ulv::AppInfo {

namespace {

std::optional<std::string> textIn(const Plist::Dictionary* info, std::string_view key) {
    if (!info) return std::nullopt;
    auto it = info->find(key);
    if (it == info->end() || !it->second.isText()) return std::nullopt;
    return *it->second.asText();
}

// The information dictionary as it is on disk now; the main bundle's own copy is read once only.
std::optional<BundleInfo> currentInfo() {
    std::optional<std::string> path = MainBundle::bundlePath();
    if (!path) return std::nullopt;
    return BundleInfo::read(*path);
}

}  // namespace

std::string nameIn(const Plist::Dictionary* info, std::string_view processName) {
    if (auto value = textIn(info, "SuiteAppName")) return *value;
    if (auto value = textIn(info, "CFBundleName")) return *value;
    return std::string(processName);
}

std::string codeNameIn(const Plist::Dictionary* info, std::string_view processName) {
    if (auto value = textIn(info, "SuiteCodeName")) return *value;
    return std::string(processName);
}

std::string versionIn(const Plist::Dictionary* info) {
    return AppVersion::text(textIn(info, "CFBundleShortVersionString"), textIn(info, "CFBundleVersion"));
}

std::optional<std::string> commitIn(const Plist::Dictionary* info) { return textIn(info, "SourceCommit"); }

std::string joined(const std::string& version, const std::optional<std::string>& commit) {
    return commit ? version + " " + *commit : version;
}

const std::string& processName() {
    static const std::string once = [] {
        std::string buffer(PATH_MAX, '\0');
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            // A replaced executable reads as "<path> (deleted)".
            constexpr std::string_view deleted = " (deleted)";
            if (buffer.ends_with(deleted)) buffer.resize(buffer.size() - deleted.size());
            std::size_t slash = buffer.rfind('/');
            std::string base = slash == std::string::npos ? buffer : buffer.substr(slash + 1);
            if (!base.empty()) return base;
        }
        return std::string(program_invocation_short_name);
    }();
    return once;
}

const std::string& name() {
    static const std::string once = nameIn(MainBundle::infoDictionary(), processName());
    return once;
}

const std::string& codeName() {
    static const std::string once = codeNameIn(MainBundle::infoDictionary(), processName());
    return once;
}

std::optional<std::string> bundleID() {
    std::optional<BundleInfo> info = currentInfo();
    return info ? info->identifier() : std::nullopt;
}

std::string version() {
    std::optional<BundleInfo> info = currentInfo();
    return versionIn(info ? &info->infoDictionary() : nullptr);
}

std::optional<std::string> commit() {
    std::optional<BundleInfo> info = currentInfo();
    return commitIn(info ? &info->infoDictionary() : nullptr);
}

std::string versionAndCommit() {
    std::optional<BundleInfo> info = currentInfo();
    const Plist::Dictionary* dictionary = info ? &info->infoDictionary() : nullptr;
    return joined(versionIn(dictionary), commitIn(dictionary));
}

}  // namespace ulv::AppInfo
