// Reading a bundle's information dictionary from its Info.plist.
#include "Platform/Bundle/BundleInfo.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Files/Files.h"

namespace ulv {

std::optional<BundleInfo> BundleInfo::read(const std::string& appPath) {
    auto bytes = Files::readWhole(Bundle::infoPlistPath(appPath), limits.inputBytes);
    if (!bytes) return std::nullopt;
    std::optional<Plist> value = PropertyList::read(*bytes, limits);
    if (!value || !value->isDictionary()) return std::nullopt;
    return BundleInfo(appPath, std::move(*value->asDictionary()));
}

BundleInfo::BundleInfo(std::string bundlePath, Plist::Dictionary infoDictionary)
    : bundlePath_(std::move(bundlePath)), info_(std::move(infoDictionary)) {}

std::optional<std::string> BundleInfo::identifier() const { return stringForKey("CFBundleIdentifier"); }

std::optional<std::string> BundleInfo::stringForKey(std::string_view key) const {
    auto it = info_.find(key);
    if (it == info_.end() || !it->second.isText()) return std::nullopt;
    return *it->second.asText();
}

std::optional<std::string> BundleInfo::resourcePath(std::string_view name, std::string_view ext) const {
    return Bundle::resourcePathIn(bundlePath_, name, ext);
}

}  // namespace ulv
