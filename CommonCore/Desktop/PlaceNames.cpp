// One pass over the text per place, each match written with the case its first letter had.
#include "CommonCore/Desktop/PlaceNames.h"

#include <cctype>

namespace ulv::PlaceNames {

namespace {

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char raised(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where a sentence opens: at the start, or after a full stop, a question or an exclamation and blanks.
bool opensSentence(const std::string& text, std::size_t at) {
    while (at > 0 && text[at - 1] == ' ') --at;
    return at == 0 || text[at - 1] == '.' || text[at - 1] == '!' || text[at - 1] == '?';
}

// The place at `at`, its first letter in either case, as a whole word.
bool placeAt(const std::string& text, std::size_t at, std::string_view place) {
    if (text.size() - at < place.size()) return false;
    if (lowered(text[at]) != lowered(place[0])) return false;
    if (text.compare(at + 1, place.size() - 1, place.substr(1)) != 0) return false;
    const std::size_t end = at + place.size();
    return (at == 0 || !isLetter(text[at - 1])) && (end == text.size() || !isLetter(text[end]));
}

}  // namespace

std::string onThisDesktop(std::string_view text) {
    std::string out(text);
    for (const Place& place : table) {
        std::string next;
        std::size_t at = 0;
        while (at < out.size()) {
            if (!placeAt(out, at, place.elsewhere)) {
                next += out[at++];
                continue;
            }
            std::string here(place.here);
            if (opensSentence(out, at)) here[0] = raised(here[0]);
            next += here;
            at += place.elsewhere.size();
        }
        out = std::move(next);
    }
    return out;
}

}  // namespace ulv::PlaceNames
