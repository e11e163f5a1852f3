// Grapheme clusters through utf8proc's extended segmentation rules.
#include "CommonCore/Text/Graphemes.h"

#include <utf8proc.h>

namespace ulv::Graphemes {

namespace {

// Walks the clusters, calling `onBoundary(byteOffset)` before each cluster after the first;
// stops early when it returns false. Returns the number of clusters walked.
template <class F>
std::size_t walk(std::string_view text, F&& onBoundary) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    utf8proc_ssize_t at = 0;
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    std::size_t clusters = 0;
    while (at < size) {
        utf8proc_int32_t codepoint = -1;
        utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &codepoint);
        bool invalid = length <= 0;
        if (invalid) length = 1;  // an undecodable byte stands alone
        bool breaks = previous < 0 || invalid || utf8proc_grapheme_break_stateful(previous, codepoint, &state);
        if (breaks) {
            if (clusters > 0 && !onBoundary(static_cast<std::size_t>(at))) return clusters;
            ++clusters;
            if (invalid) state = 0;
        }
        previous = invalid ? -1 : codepoint;
        at += length;
    }
    return clusters;
}

}  // namespace

std::size_t count(std::string_view text) {
    return walk(text, [](std::size_t) { return true; });
}

std::optional<std::size_t> prefixBytes(std::string_view text, std::size_t n) {
    if (n == 0) return 0;
    std::optional<std::size_t> end;
    std::size_t seen = 0;
    std::size_t total = walk(text, [&](std::size_t offset) {
        if (++seen == n) {
            end = offset;
            return false;
        }
        return true;
    });
    if (end) return end;
    if (total == n) return text.size();
    return std::nullopt;
}

std::vector<std::size_t> starts(std::string_view text) {
    std::vector<std::size_t> out;
    if (text.empty()) return out;
    out.push_back(0);
    walk(text, [&](std::size_t offset) {
        out.push_back(offset);
        return true;
    });
    return out;
}

}  // namespace ulv::Graphemes
