// Looking through the applications folders for a bundle, and into it for its executable.
#include "CommonKit/Life/InstalledApps.h"

#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Places/Places.h"

#include <filesystem>
#include <system_error>

namespace ulv::InstalledApps {

std::optional<std::string> bundle(const std::string& identifier) {
    std::error_code error;
    for (const auto& folder : Places::applicationsFolders()) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".app") continue;
            auto info = BundleInfo::read(entry.path().string());
            if (info && info->identifier() == identifier) return entry.path().string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> executable(const std::string& bundle) {
    auto info = BundleInfo::read(bundle);
    if (!info) return std::nullopt;
    auto name = info->stringForKey("CFBundleExecutable");
    if (!name || name->empty() || name->find('/') != std::string::npos || *name == "." || *name == "..") return std::nullopt;
    return (std::filesystem::path(bundle) / "Contents" / "MacOS" / *name).string();
}

}  // namespace ulv::InstalledApps
