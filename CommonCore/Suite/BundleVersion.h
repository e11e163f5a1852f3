// The one comparable version of an app bundle, made from its short version and build texts; the hub
// compares bundles by it, and every program picks the newest of several copies of a suite app by it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {

struct BundleVersion {
    // The numeric components of the short version; may be empty.
    std::vector<std::int64_t> parts;
    // None when no build text was given, it was empty, or it is not a whole decimal number.
    std::optional<std::int64_t> build;
    // As shown to the user and written to the log; never compared.
    std::string text;

    // None when the short version is absent or empty; nothing else makes it absent.
    static std::optional<BundleVersion> make(const std::optional<std::string>& shortVersion,
                                             const std::optional<std::string>& build);

    // The parts as decimal integers joined with "." (no build): 1.4.0.
    std::string partsText() const;
    // True when the two part lists are equal element by element (1.2 and 1.2.0 are not).
    bool samePartsAs(const BundleVersion& other) const { return parts == other.parts; }

    const std::string& description() const { return text; }

    // Components padded with zeros, then the builds, an absent build counting as -1.
    friend std::strong_ordering operator<=>(const BundleVersion& a, const BundleVersion& b);
    friend bool operator==(const BundleVersion& a, const BundleVersion& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }
};

// Two optional versions are equal when both are absent, or both present and equal.
bool sameVersion(const std::optional<BundleVersion>& a, const std::optional<BundleVersion>& b);

std::ostream& operator<<(std::ostream& out, const BundleVersion& version);

}  // namespace ulv
