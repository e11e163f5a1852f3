// Looking through the applications folders for a bundle, and into it for its executable.
#include "CommonKit/Life/InstalledApps.h"

#include "CommonCore/Suite/BundleVersion.h"
#include "CommonKit/Link/SuiteSignature.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Places/Places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ulv::InstalledApps {

namespace {

struct Candidate {
    std::string path;
    std::optional<BundleVersion> version;
};

// The bundles in the applications folders whose Info.plist carries the identifier, in the order they
// are to be tried.
std::vector<Candidate> candidates(const std::string& identifier) {
    std::vector<Candidate> candidates;
    for (const auto& folder : Places::applicationsFolders()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".app") continue;
            auto info = BundleInfo::read(entry.path().string());
            if (!info || info->identifier() != identifier) continue;
            candidates.push_back({entry.path().string(), BundleVersion::make(info->stringForKey("CFBundleShortVersionString"),
                                                                             info->stringForKey("CFBundleVersion"))});
        }
    }
    // A folder's own order is no order: by path, then the newest first, so that a planted copy listed
    // first is never the one taken for being first.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.path < b.path; });
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (!a.version || !b.version) return a.version.has_value() && !b.version.has_value();
        return *a.version > *b.version;
    });
    return candidates;
}

}  // namespace

bool isKnown(const std::string& identifier) { return !candidates(identifier).empty(); }

std::optional<std::string> bundle(const std::string& identifier, const SuitePeer::Own& own) {
    for (const auto& candidate : candidates(identifier))
        if (SuiteSignature::isSuites(candidate.path, identifier, own)) return candidate.path;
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
