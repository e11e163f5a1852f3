// A bundle read from its folder: its path and its information dictionary.
#pragma once

#include "Platform/PropertyList/Plist.h"
#include "Platform/PropertyList/PropertyList.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv {

class BundleInfo {
public:
    // What reading an Info.plist may take: any program's bundle is read, and a bundle's information
    // is a few dozen short entries.
    static constexpr PropertyList::Limits limits{1u << 20, 16u << 20};

    // Reads <appPath>/Contents/Info.plist (any property-list format); none when it does not read as a
    // dictionary within `limits`.
    static std::optional<BundleInfo> read(const std::string& appPath);

    BundleInfo(std::string bundlePath, Plist::Dictionary infoDictionary);

    const std::string& bundlePath() const { return bundlePath_; }
    const Plist::Dictionary& infoDictionary() const { return info_; }
    // "CFBundleIdentifier" when it is a text.
    std::optional<std::string> identifier() const;
    // The information entry under key when it is a text.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Contents/Resources/<name>.<ext> when it exists.
    std::optional<std::string> resourcePath(std::string_view name, std::string_view ext) const;

private:
    std::string bundlePath_;
    Plist::Dictionary info_;
};

}  // namespace ulv
