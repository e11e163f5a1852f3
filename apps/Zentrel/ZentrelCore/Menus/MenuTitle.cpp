// A single "_" or "&" marks the next letter; a doubled one is the character written out.
#include "ZentrelCore/Menus/MenuTitle.h"

namespace ulv::zentrel::MenuTitle {

namespace {

bool isMark(char c) { return c == '_' || c == '&'; }
// Blanks as labels carry them: spaces, tabs, line ends, and the no-break space.
bool blankAt(std::string_view text, std::size_t at, std::size_t& length) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return length = 1, true;
    if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA0) return length = 2, true;
    return false;
}

std::string_view trimmed(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty() && blankAt(text, 0, length)) text.remove_prefix(length);
    while (!text.empty()) {
        if (blankAt(text, text.size() - 1, length)) text.remove_suffix(1);
        else if (text.size() >= 2 && blankAt(text, text.size() - 2, length) && length == 2) text.remove_suffix(2);
        else break;
    }
    return text;
}

}  // namespace

std::string plain(std::string_view title) {
    std::string out;
    const std::string_view text = trimmed(title);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isMark(text[i]) && i + 1 < text.size()) {
            if (text[i + 1] == text[i]) out += text[++i];
            continue;
        }
        out += text[i];
    }
    return std::string(trimmed(out));
}

}  // namespace ulv::zentrel::MenuTitle
