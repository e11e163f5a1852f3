// The XML property-list reader: pugixml for the markup, our own checks for every element's content.
#include "Platform/PropertyList/Readers.h"
#include "Platform/PropertyList/TextCoding.h"
#include "Platform/PropertyList/UtcCalendar.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace ulv::PropertyList {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isBlank(std::string_view s) { return trimmed(s).empty(); }

// Character data with its references decoded: the five named ones and numeric ones, nothing else.
bool decodeReferences(std::string_view s, std::string& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = s.find(';', i);
        if (end == std::string_view::npos) return false;
        std::string_view name = s.substr(i + 1, end - i - 1);
        i = end + 1;
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            int base = 10;
            std::string_view digits = name.substr(1);
            if (digits[0] == 'x') {
                base = 16;
                digits.remove_prefix(1);
            }
            std::uint32_t cp = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
            if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return false;
            if (cp == 0 || !TextCoding::appendUtf8(out, cp)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The text an element holds: character data and CDATA sections only.
std::optional<std::string> content(pugi::xml_node node) {
    std::string out;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            if (!decodeReferences(child.value(), out)) return std::nullopt;
        } else if (child.type() == pugi::node_cdata) {
            out += child.value();
        } else {
            return std::nullopt;
        }
    }
    if (!TextCoding::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::optional<Plist> decimalOrHexInteger(std::string_view s) {
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (negative) {
        if (magnitude > std::uint64_t{1} << 63) return std::nullopt;
        return Plist(PlistInteger(static_cast<std::int64_t>(~magnitude + 1)));
    }
    return Plist(PlistInteger::fromUnsigned(magnitude));
}

std::optional<Plist> realNumber(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return std::nullopt;
    }
    double r = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
    // Out-of-range texts still name a value: the infinity or zero they round to.
    if (s.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) || p != s.data() + s.size())
        return std::nullopt;
    return Plist(r);
}

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<Plist> base64Data(std::string_view s) {
    Plist::Data out;
    out.reserve(s.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t symbols = 0;
    int padding = 0;
    for (char c : s) {
        if (isXmlSpace(c)) continue;
        if (c == '=') {
            if (++padding > 2) return std::nullopt;
            continue;
        }
        int v = sextet(c);
        if (v < 0 || padding > 0) return std::nullopt;
        ++symbols;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
            bits &= (1u << held) - 1;
        }
    }
    if (symbols % 4 == 1) return std::nullopt;
    if (padding > 0 && (symbols + static_cast<std::size_t>(padding)) % 4 != 0) return std::nullopt;
    return Plist::data(std::move(out));
}

int digits(std::string_view s, std::size_t at, std::size_t count) {
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

std::optional<Plist> utcDate(std::string_view s) {
    s = trimmed(s);
    // YYYY-MM-DDTHH:MM:SSZ
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
        return std::nullopt;
    int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > monthDays[month - 1] + (month == 2 && leap)) return std::nullopt;
    std::int64_t unix = UtcCalendar::daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return Plist(Date::fromUnix(static_cast<double>(unix)));
}

// True for character data made only of white space, which may stand between elements.
bool isSeparator(pugi::xml_node n) { return n.type() == pugi::node_pcdata && isBlank(n.value()); }

std::optional<Plist> value(pugi::xml_node node, int depth, ValueBudget& budget) {
    if (depth > maximumNesting) return std::nullopt;
    std::string_view name = node.name();
    if (name == "dict") {
        Plist::Dictionary entries;
        std::optional<std::string> key;
        for (auto child : node.children()) {
            if (isSeparator(child)) continue;
            if (child.type() != pugi::node_element) return std::nullopt;
            if (!key) {
                if (std::strcmp(child.name(), "key") != 0) return std::nullopt;
                key = content(child);
                if (!key || !budget.entries(1) || !budget.bytes(key->size())) return std::nullopt;
                continue;
            }
            auto item = value(child, depth + 1, budget);
            if (!item) return std::nullopt;
            entries.insert_or_assign(std::move(*key), std::move(*item));
            key.reset();
        }
        if (key) return std::nullopt;  // a key without its value
        return Plist(std::move(entries));
    }
    if (name == "array") {
        Plist::Array items;
        for (auto child : node.children()) {
            if (isSeparator(child)) continue;
            if (child.type() != pugi::node_element || !budget.items(1)) return std::nullopt;
            auto item = value(child, depth + 1, budget);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Plist(std::move(items));
    }
    if (name == "true" || name == "false") {
        for (auto child : node.children())
            if (!isSeparator(child)) return std::nullopt;
        return Plist(name == "true");
    }
    auto text = content(node);
    // Data takes fewer bytes than its text, and numbers and dates none beyond their slot.
    if (!text || !budget.bytes(text->size())) return std::nullopt;
    if (name == "string") return Plist(std::move(*text));
    if (name == "integer") return decimalOrHexInteger(*text);
    if (name == "real") return realNumber(*text);
    if (name == "data") return base64Data(*text);
    if (name == "date") return utcDate(*text);
    return std::nullopt;  // unknown elements, and keys outside a dictionary
}

// The only element among a node's children, white space aside; none when there are more or none.
pugi::xml_node soleElement(pugi::xml_node parent) {
    pugi::xml_node found;
    for (auto child : parent.children()) {
        if (isSeparator(child)) continue;
        if (child.type() != pugi::node_element || found) return {};
        found = child;
    }
    return found;
}

}  // namespace

std::optional<Plist> readXml(std::span<const std::uint8_t> bytes, ValueBudget& budget) {
    pugi::xml_document doc;
    // References are decoded by us, so that one the format does not know refuses the input.
    unsigned options = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;
    auto result = doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!result) return std::nullopt;
    pugi::xml_node top = soleElement(doc);
    if (!top) return std::nullopt;
    if (std::strcmp(top.name(), "plist") == 0) {
        top = soleElement(top);
        if (!top) return std::nullopt;
    }
    return value(top, 0, budget);
}

}  // namespace ulv::PropertyList
