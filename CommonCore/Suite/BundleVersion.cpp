// Reading version texts as the bundles write them, and comparing them as numbers.
#include "CommonCore/Suite/BundleVersion.h"

#include "CommonCore/Suite/AppVersion.h"
#include "CommonCore/Text/UnicodeText.h"

#include <charconv>
#include <string_view>

namespace ulv {

namespace {

// ASCII digits only, within range; anything else (a digit of another script, too many digits) is 0.
std::int64_t component(std::string_view piece) {
    const auto run = piece.substr(0, UnicodeText::leadingNumbers(piece));
    if (run.empty()) return 0;
    for (char c : run)
        if (c < '0' || c > '9') return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
    if (error != std::errc() || end != run.data() + run.size()) return 0;
    return value;
}

// An optional sign, then ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // Read with the sign in place, so that the most negative value still fits.
    std::string signedText = (negative ? "-" : "") + std::string(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (error != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<BundleVersion> BundleVersion::make(const std::optional<std::string>& shortVersion,
                                                 const std::optional<std::string>& build) {
    if (!shortVersion || shortVersion->empty()) return std::nullopt;
    BundleVersion version;
    std::string_view rest = *shortVersion;
    while (true) {
        const auto dot = rest.find('.');
        const auto piece = rest.substr(0, dot);
        if (!piece.empty()) version.parts.push_back(component(piece));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (build && !build->empty()) version.build = wholeNumber(*build);
    version.text = AppVersion::text(shortVersion, build);
    return version;
}

std::string BundleVersion::partsText() const {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '.';
        out += std::to_string(parts[i]);
    }
    return out;
}

std::strong_ordering operator<=>(const BundleVersion& a, const BundleVersion& b) {
    const auto longer = std::max(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < longer; ++i) {
        const std::int64_t x = i < a.parts.size() ? a.parts[i] : 0;
        const std::int64_t y = i < b.parts.size() ? b.parts[i] : 0;
        if (x != y) return x <=> y;
    }
    return a.build.value_or(-1) <=> b.build.value_or(-1);
}

bool sameVersion(const std::optional<BundleVersion>& a, const std::optional<BundleVersion>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

std::ostream& operator<<(std::ostream& out, const BundleVersion& version) { return out << version.text; }

}  // namespace ulv
