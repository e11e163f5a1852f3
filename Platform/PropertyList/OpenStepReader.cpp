// The reader of the old text format: { key = value; }, ( a, b ), quoted and bare strings, <hex data>.
#include "Platform/PropertyList/Readers.h"
#include "Platform/PropertyList/TextCoding.h"

namespace ulv::PropertyList {
namespace {

class OpenStepReader {
public:
    OpenStepReader(std::string_view text, ValueBudget& budget) : s_(text), budget_(budget) {}

    std::optional<Plist> read() {
        if (!skip()) return std::nullopt;
        auto v = value(0);
        if (!v || !skip() || i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    static bool isBare(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
               c == '/' || c == ':' || c == '.' || c == '-';
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Skips white space and comments; false for a comment left open.
    bool skip() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (s_.substr(i_, 2) == "//") {
                while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
            } else if (s_.substr(i_, 2) == "/*") {
                std::size_t end = s_.find("*/", i_ + 2);
                if (end == std::string_view::npos) return false;
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool take(char c) {
        if (!skip() || i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    std::optional<Plist> value(int depth) {
        if (depth > maximumNesting || !skip() || i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (c == '{') return dictionary(depth);
        if (c == '(') return array(depth);
        if (c == '<') return data();
        auto s = text();
        if (!s || !budget_.bytes(s->size())) return std::nullopt;
        return Plist(std::move(*s));
    }

    std::optional<Plist> dictionary(int depth) {
        ++i_;
        Plist::Dictionary entries;
        while (true) {
            if (!skip() || i_ >= s_.size()) return std::nullopt;
            if (s_[i_] == '}') {
                ++i_;
                return Plist(std::move(entries));
            }
            auto key = text();
            if (!key || !budget_.entries(1) || !budget_.bytes(key->size()) || !take('=')) return std::nullopt;
            auto item = value(depth + 1);
            if (!item || !take(';')) return std::nullopt;
            entries.insert_or_assign(std::move(*key), std::move(*item));
        }
    }

    std::optional<Plist> array(int depth) {
        ++i_;
        Plist::Array items;
        while (true) {
            if (!skip() || i_ >= s_.size()) return std::nullopt;
            if (s_[i_] == ')') {
                ++i_;
                return Plist(std::move(items));
            }
            if (!budget_.items(1)) return std::nullopt;
            auto item = value(depth + 1);
            if (!item || !skip() || i_ >= s_.size()) return std::nullopt;
            items.push_back(std::move(*item));
            if (s_[i_] == ',') ++i_;
            else if (s_[i_] != ')') return std::nullopt;
        }
    }

    std::optional<Plist> data() {
        ++i_;
        Plist::Data out;
        int high = -1;
        while (true) {
            if (!skip() || i_ >= s_.size()) return std::nullopt;
            char c = s_[i_++];
            if (c == '>') break;
            int v = hexValue(c);
            if (v < 0) return std::nullopt;
            if (high < 0) {
                high = v;
            } else {
                if (!budget_.bytes(1)) return std::nullopt;
                out.push_back(static_cast<std::uint8_t>(high << 4 | v));
                high = -1;
            }
        }
        if (high >= 0) return std::nullopt;
        return Plist::data(std::move(out));
    }

    std::optional<std::string> text() {
        if (!skip() || i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (c == '"' || c == '\'') return quoted(c);
        std::size_t start = i_;
        while (i_ < s_.size() && isBare(s_[i_])) ++i_;
        if (i_ == start) return std::nullopt;
        return std::string(s_.substr(start, i_ - start));
    }

    std::optional<std::string> quoted(char quote) {
        ++i_;
        std::string out;
        std::size_t runStart = i_;
        auto flushRun = [&] { out.append(s_.substr(runStart, i_ - runStart)); };
        while (true) {
            if (i_ >= s_.size()) return std::nullopt;
            char c = s_[i_];
            if (c == quote) {
                flushRun();
                ++i_;
                break;
            }
            if (c != '\\') {
                ++i_;
                continue;
            }
            flushRun();
            ++i_;
            if (!escape(out)) return std::nullopt;
            runStart = i_;
        }
        if (!TextCoding::isValidUtf8(out)) return std::nullopt;
        return out;
    }

    // One escape after its backslash; \U escapes in UTF-16, so a surrogate must be followed by its pair.
    bool escape(std::string& out) {
        if (i_ >= s_.size()) return false;
        char c = s_[i_++];
        switch (c) {
            case 'n': out += '\n'; return true;
            case 't': out += '\t'; return true;
            case 'r': out += '\r'; return true;
            case 'a': out += '\a'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'v': out += '\v'; return true;
            case 'U': {
                std::uint32_t unit = unicodeEscape();
                if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (s_.substr(i_, 2) != "\\U") return false;
                    i_ += 2;
                    std::uint32_t low = unicodeEscape();
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                return TextCoding::appendUtf8(out, unit);
            }
            default:
                if (c >= '0' && c <= '7') {
                    std::uint32_t v = static_cast<std::uint32_t>(c - '0');
                    for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k)
                        v = v * 8 + static_cast<std::uint32_t>(s_[i_++] - '0');
                    return TextCoding::appendUtf8(out, v);
                }
                out += c;  // any other character stands for itself
                return true;
        }
    }

    // One to four hex digits after \U; a value no scalar has when there are none.
    std::uint32_t unicodeEscape() {
        std::uint32_t v = 0;
        int k = 0;
        for (; k < 4 && i_ < s_.size() && hexValue(s_[i_]) >= 0; ++k)
            v = v * 16 + static_cast<std::uint32_t>(hexValue(s_[i_++]));
        return k == 0 ? 0xFFFFFFFF : v;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    ValueBudget& budget_;
};

}  // namespace

std::optional<Plist> readOpenStep(std::string_view text, ValueBudget& budget) {
    return OpenStepReader(text, budget).read();
}

}  // namespace ulv::PropertyList
