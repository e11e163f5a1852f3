// Grapheme clusters through utf8proc's extended boundary rules.
#include "CommonCore/UserCharacters.h"

#include <utf8proc.h>

namespace ulv::UserCharacters {

namespace {

// Walks the text and gives the byte offset at which the (most + 1)-th character would begin, and
// the number of characters before it.
std::pair<std::size_t, std::size_t> walk(std::string_view text, std::size_t most) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t offset = 0, characters = 0;
    utf8proc_int32_t previous = -1, state = 0;
    while (offset < text.size()) {
        utf8proc_int32_t codepoint = 0;
        auto length = utf8proc_iterate(bytes + offset, static_cast<utf8proc_ssize_t>(text.size() - offset), &codepoint);
        bool broken = length < 1;
        if (broken) length = 1;
        bool starts = previous < 0 || broken || codepoint < 0 ||
                      utf8proc_grapheme_break_stateful(previous, codepoint, &state);
        if (starts) {
            if (characters == most) break;
            ++characters;
            if (broken) state = 0;
        }
        previous = broken ? -1 : codepoint;
        offset += static_cast<std::size_t>(length);
    }
    return {offset, characters};
}

}  // namespace

std::size_t count(std::string_view text) { return walk(text, static_cast<std::size_t>(-1)).second; }

std::string prefix(std::string_view text, std::size_t most) { return std::string(text.substr(0, walk(text, most).first)); }

}  // namespace ulv::UserCharacters
