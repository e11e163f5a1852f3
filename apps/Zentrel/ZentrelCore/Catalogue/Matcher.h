// Which apps the launcher offers for what the user typed: every name is scored against the typed text
// in tiers (the whole name, a whole word, the start of the name, the start of a later word, a run of
// word initials, a run anywhere, the characters in order with gaps), and the best come first.
//
// Texts are compared as the characters a user sees, folded without a locale so that case and accents
// do not matter. Names are folded once, when the catalogue changes (`Name`); a keystroke folds only
// the typed text (`Query`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::zentrel::Matcher {

// A text folded into the characters the rules compare, white space left out.
class Folded {
public:
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // Whether character `i` of this text is character `j` of `other`.
    bool same(std::size_t i, const Folded& other, std::size_t j) const {
        const std::uint64_t key = keys_[i];
        if (key != other.keys_[j]) return false;
        return (key & longMark) != longMark || sameBytes(i, other, j);
    }

protected:
    // The key of a character too long to be its own key: its first bytes, and this mark.
    static constexpr std::uint64_t longMark = 0xFFull << 56;

    bool sameBytes(std::size_t i, const Folded& other, std::size_t j) const;
    // Adds one character, given by its bytes in `bytes_`.
    void add(std::size_t begin, std::size_t end);

    std::string bytes_;                   // the folded text, white space kept
    std::vector<std::uint64_t> keys_;     // one per character: its bytes when they fit, else a mark
    std::vector<std::uint32_t> begins_;   // where each character's bytes begin in `bytes_`
    std::vector<std::uint32_t> ends_;
};

// The typed text, folded.
class Query : public Folded {
public:
    explicit Query(std::string_view typed);
};

// One app name, folded, with its words and their starts.
class Name : public Folded {
public:
    explicit Name(std::string_view name);

    struct Word {
        std::size_t begin = 0;  // positions in the folded name without white space
        std::size_t end = 0;
    };
    const std::vector<Word>& words() const { return words_; }
    // The positions where a word begins, 0 first.
    const std::vector<std::size_t>& wordStarts() const { return starts_; }
    // The characters of the name as it is written, for ordering.
    std::size_t length() const { return length_; }
    // The name lower-cased and composed, for ordering.
    const std::string& lowered() const { return lowered_; }

private:
    std::vector<Word> words_;
    std::vector<std::size_t> starts_;
    std::size_t length_ = 0;
    std::string lowered_;
};

// The name's score for the typed text; none when it does not match at all.
std::optional<int> score(std::string_view query, std::string_view name);
std::optional<int> score(const Query& query, const Name& name);

// Up to `limit` positions into `among`, best first; names that score the same are ordered by length,
// then by their lower-cased text, then by their place in the list.
std::vector<std::size_t> best(std::string_view query, const std::vector<std::string>& among, std::size_t limit);
std::vector<std::size_t> best(std::string_view query, const std::vector<Name>& among, std::size_t limit);

// The names folded once for `best`.
std::vector<Name> names(const std::vector<std::string>& among);

}  // namespace ulv::zentrel::Matcher
