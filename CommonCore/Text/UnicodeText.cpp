// Canonical equivalence, case folding and categories through utf8proc.
#include "CommonCore/Text/UnicodeText.h"

#include "CommonCore/Text/Graphemes.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace ulv::UnicodeText {

namespace {

// The text mapped by utf8proc with `options`; none when it is not valid UTF-8.
std::optional<std::string> mapped(std::string_view text, int options) {
    if (text.empty()) return std::string();
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &out, static_cast<utf8proc_option_t>(options));
    if (length < 0) return std::nullopt;
    std::string result(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
    std::free(out);
    return result;
}

constexpr int composed = UTF8PROC_STABLE | UTF8PROC_COMPOSE;
constexpr int caseFolded = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD;
constexpr int markless = caseFolded | UTF8PROC_STRIPMARK;

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    auto left = mapped(a, composed);
    auto right = mapped(b, composed);
    return left && right && *left == *right;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    auto haystack = mapped(text, caseFolded);
    auto needle = mapped(part, caseFolded);
    if (!haystack || !needle) return text.find(part) != std::string_view::npos;
    if (needle->empty()) return true;
    const auto starts = Graphemes::starts(*haystack);
    auto isBoundary = [&](std::size_t offset) {
        return offset == haystack->size() || std::binary_search(starts.begin(), starts.end(), offset);
    };
    for (auto at = haystack->find(*needle); at != std::string::npos; at = haystack->find(*needle, at + 1)) {
        if (isBoundary(at) && isBoundary(at + needle->size())) return true;
    }
    return false;
}

std::string folded(std::string_view text, bool ignoringDiacritics) {
    return mapped(text, ignoringDiacritics ? markless : caseFolded).value_or(std::string(text));
}

bool isWhitespace(std::int32_t scalar) {
    if ((scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) return true;
    switch (utf8proc_category(scalar)) {
        case UTF8PROC_CATEGORY_ZS: case UTF8PROC_CATEGORY_ZL: case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return false;
    }
}

bool isAlphanumeric(std::int32_t scalar) {
    switch (utf8proc_category(scalar)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

bool isNumber(std::int32_t scalar) {
    switch (utf8proc_category(scalar)) {
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

std::size_t leadingNumbers(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size()) {
        utf8proc_int32_t scalar = 0;
        const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + end),
                                             static_cast<utf8proc_ssize_t>(text.size() - end), &scalar);
        if (length <= 0 || !isNumber(scalar)) break;
        end += static_cast<std::size_t>(length);
    }
    return end;
}

}  // namespace ulv::UnicodeText
