// Comparing and searching texts as the user reads them: canonically equivalent spellings are one
// text, letter case is folded, and a match never splits a character the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulv::UnicodeText {

// True when the two texts are canonically equivalent (the same after NFC), for example an accented
// letter written as one scalar and as a letter followed by its combining mark. Texts that are not
// valid UTF-8 are equal only byte for byte.
bool canonicallyEqual(std::string_view a, std::string_view b);

// True when `part` occurs in `text` once both are case-folded and composed, and the occurrence
// begins and ends on grapheme-cluster boundaries: "STRASSE" is found in "Straße", but one regional
// indicator letter is never found inside a flag. An empty part is found everywhere. When either text
// is not valid UTF-8 the search is byte for byte.
bool containsIgnoringCase(std::string_view text, std::string_view part);

// The text case-folded and composed, so that texts a user reads as one compare equal byte for byte;
// with `ignoringDiacritics` the accents and other combining marks go too ("RÉSUMÉ" and "resume" fold
// alike). No locale plays a part. A text that is not valid UTF-8 comes back as it is.
std::string folded(std::string_view text, bool ignoringDiacritics = false);

// True for the characters Unicode calls white space (blanks of every width, tabs, line and paragraph
// breaks).
bool isWhitespace(std::int32_t scalar);

// True for letters, marks and numbers of every script (Unicode general categories L, M and N).
bool isAlphanumeric(std::int32_t scalar);
// True for the numbers of every script (category N), the ASCII digits among them.
bool isNumber(std::int32_t scalar);
// The length in bytes of the longest leading run of number characters; a byte that is not UTF-8 ends it.
std::size_t leadingNumbers(std::string_view text);

}  // namespace ulv::UnicodeText
