// Characters are compared by a 64-bit key: the character's folded bytes when they fit in seven, with
// their count in the top byte, so that nearly every comparison is one integer comparison; a longer
// character (an emoji sequence, say) is marked and compared byte for byte.
#include "ZentrelCore/Catalogue/Matcher.h"

#include "CommonCore/Text/Graphemes.h"
#include "CommonCore/Text/UnicodeText.h"
#include "CommonCore/Text/UpperCase.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace ulv::zentrel::Matcher {

namespace {

// What the first scalar of a character says of it: white space, a letter or number, or neither.
enum class Class { space, wordy, other };

Class classOf(std::string_view character) {
    utf8proc_int32_t scalar = -1;
    if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
                         static_cast<utf8proc_ssize_t>(character.size()), &scalar) <= 0)
        return Class::other;
    if (UnicodeText::isWhitespace(scalar)) return Class::space;
    return UnicodeText::isAlphanumeric(scalar) ? Class::wordy : Class::other;
}

// The characters of `text` with their classes, in order.
template <typename F>
void eachCharacter(const std::string& text, F&& f) {
    const auto starts = Graphemes::starts(text);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t begin = starts[i];
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        f(begin, end, classOf(std::string_view(text).substr(begin, end - begin)));
    }
}

}  // namespace

bool Folded::sameBytes(std::size_t i, const Folded& other, std::size_t j) const {
    const std::size_t length = ends_[i] - begins_[i];
    return length == other.ends_[j] - other.begins_[j] &&
           std::memcmp(bytes_.data() + begins_[i], other.bytes_.data() + other.begins_[j], length) == 0;
}

void Folded::add(std::size_t begin, std::size_t end) {
    const std::size_t length = end - begin;
    std::uint64_t key = 0;
    const std::size_t packed = std::min<std::size_t>(length, 7);
    for (std::size_t b = 0; b < packed; ++b)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[begin + b])) << (8 * b);
    key |= length <= 7 ? static_cast<std::uint64_t>(length) << 56 : longMark;
    keys_.push_back(key);
    begins_.push_back(static_cast<std::uint32_t>(begin));
    ends_.push_back(static_cast<std::uint32_t>(end));
}

Query::Query(std::string_view typed) {
    bytes_ = UnicodeText::folded(typed, true);
    eachCharacter(bytes_, [&](std::size_t begin, std::size_t end, Class c) {
        if (c != Class::space) add(begin, end);
    });
}

Name::Name(std::string_view name) : length_(Graphemes::count(name)), lowered_(lowerCased(name)) {
    bytes_ = UnicodeText::folded(name, true);
    bool inWord = false;
    eachCharacter(bytes_, [&](std::size_t begin, std::size_t end, Class c) {
        if (c == Class::wordy) {
            if (!inWord) words_.push_back(Word{size(), size()});
            inWord = true;
        } else {
            inWord = false;
        }
        if (c == Class::space) return;
        add(begin, end);
        if (inWord) words_.back().end = size();
    });
    if (!empty()) starts_.push_back(0);
    for (const auto& word : words_)
        if (word.begin != 0) starts_.push_back(word.begin);
}

namespace {

// Whether `q` stands in `n` at position `at` (for its whole length).
bool standsAt(const Query& q, const Name& n, std::size_t at) {
    if (at + q.size() > n.size()) return false;
    for (std::size_t k = 0; k < q.size(); ++k)
        if (!q.same(k, n, at + k)) return false;
    return true;
}

// The characters passed over finding `q` in order in `n` from `from`; none when they are not all there.
std::optional<std::size_t> gapsFrom(const Query& q, const Name& n, std::size_t from) {
    std::size_t at = from, gaps = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        while (at < n.size() && !q.same(k, n, at)) {
            ++at;
            ++gaps;
        }
        if (at == n.size()) return std::nullopt;
        ++at;
    }
    return gaps;
}

int capped(std::size_t value, std::size_t cap) { return static_cast<int>(std::min(value, cap)); }

}  // namespace

std::optional<int> score(const Query& q, const Name& n) {
    if (q.empty() || n.empty()) return std::nullopt;
    // Every rule below finds the typed characters in order in the name: a name without them is out at once.
    if (!gapsFrom(q, n, 0)) return std::nullopt;

    const std::size_t lengthQ = q.size(), lengthN = n.size();
    if (lengthN == lengthQ && standsAt(q, n, 0)) return 1000;
    const auto& words = n.words();
    for (const auto& word : words)
        if (word.end - word.begin == lengthQ && standsAt(q, n, word.begin)) return 960 - capped(lengthN, 59);
    if (standsAt(q, n, 0)) return 900 - capped(lengthN - lengthQ, 99);
    for (std::size_t w = 1; w < words.size(); ++w) {
        if (words[w].end - words[w].begin >= lengthQ && standsAt(q, n, words[w].begin))
            return 700 - 10 * capped(w, 9) - capped(lengthN, 99) / 10;
    }
    if (lengthQ > 1 && words.size() >= lengthQ) {
        for (std::size_t k = 0; k + lengthQ <= words.size(); ++k) {
            bool run = true;
            for (std::size_t i = 0; i < lengthQ && run; ++i) run = q.same(i, n, words[k + i].begin);
            if (run) return 600 - 10 * capped(k, 9) - capped(words.size() - lengthQ, 9);
        }
    }
    for (std::size_t i = 0; i + lengthQ <= lengthN; ++i)
        if (standsAt(q, n, i)) return 400 - capped(i, 99);
    std::optional<int> bestCandidate;
    for (std::size_t start : n.wordStarts()) {
        const auto gaps = gapsFrom(q, n, start);
        if (!gaps || *gaps > 3 * lengthQ) continue;
        const int value = (start == 0 ? 200 : 150) - capped(*gaps, 99);
        if (!bestCandidate || value > *bestCandidate) bestCandidate = value;
    }
    return bestCandidate;
}

std::optional<int> score(std::string_view query, std::string_view name) { return score(Query(query), Name(name)); }

std::vector<Name> names(const std::vector<std::string>& among) {
    std::vector<Name> folded;
    folded.reserve(among.size());
    for (const auto& name : among) folded.emplace_back(name);
    return folded;
}

std::vector<std::size_t> best(std::string_view query, const std::vector<Name>& among, std::size_t limit) {
    struct Scored {
        std::size_t position;
        int score;
    };
    const Query q(query);
    std::vector<Scored> found;
    for (std::size_t i = 0; i < among.size(); ++i)
        if (auto s = score(q, among[i])) found.push_back({i, *s});
    // The position decides last, so this order is the stable sort's and only the first few need sorting.
    auto before = [&](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        const Name &x = among[a.position], &y = among[b.position];
        if (x.length() != y.length()) return x.length() < y.length();
        if (int c = x.lowered().compare(y.lowered()); c != 0) return c < 0;
        return a.position < b.position;
    };
    const std::size_t kept = std::min(limit, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), before);
    std::vector<std::size_t> positions;
    positions.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) positions.push_back(found[i].position);
    return positions;
}

std::vector<std::size_t> best(std::string_view query, const std::vector<std::string>& among, std::size_t limit) {
    return best(query, names(among), limit);
}

}  // namespace ulv::zentrel::Matcher
