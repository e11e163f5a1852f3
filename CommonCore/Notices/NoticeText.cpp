// The shared notice-text rules; byte-wise, since every separator and escape is a single ASCII byte.
#include "CommonCore/Notices/NoticeText.h"

#include <charconv>

namespace ulv::NoticeText {

namespace {

template <typename Number>
std::optional<Number> readWhole(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    Number value{};
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '%': out += "%25"; break;
        case ',': out += "%2C"; break;
        case ':': out += "%3A"; break;
        case ';': out += "%3B"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        if (text.size() - i < 3) return std::nullopt;
        const char high = text[i + 1];
        // Upper-cased by hand: the process locale must not change what a notice means.
        const char low = text[i + 2] >= 'a' && text[i + 2] <= 'z' ? static_cast<char>(text[i + 2] - 'a' + 'A') : text[i + 2];
        if (high == '2' && low == '5') out += '%';
        else if (high == '2' && low == 'C') out += ',';
        else if (high == '3' && low == 'A') out += ':';
        else if (high == '3' && low == 'B') out += ';';
        else return std::nullopt;
        i += 3;
    }
    return out;
}

std::optional<Contents> body(std::optional<std::string_view> text, std::int64_t version) {
    if (!text || text->empty() || text->front() != 'v') return std::nullopt;
    const std::size_t end = text->find(';');
    if (end == std::string_view::npos) return std::nullopt;
    const auto found = readInteger(text->substr(1, end - 1));
    if (!found || *found != version) return std::nullopt;

    Contents contents;
    std::string_view rest = text->substr(end + 1);
    for (std::size_t cut = rest.find(';'); cut != std::string_view::npos; cut = rest.find(';')) {
        contents.markers.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    contents.body = rest;
    return contents;
}

std::vector<std::string_view> split(std::string_view text, char separator, bool keepEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t cut = text.find(separator, start);
        const std::string_view piece = text.substr(start, cut == std::string_view::npos ? cut : cut - start);
        if (keepEmpty || !piece.empty()) pieces.push_back(piece);
        if (cut == std::string_view::npos) return pieces;
        start = cut + 1;
    }
}

std::optional<std::uint32_t> readUInt32(std::string_view piece) {
    return readWhole<std::uint32_t>(piece);
}

std::optional<std::int64_t> readInteger(std::string_view piece) {
    return readWhole<std::int64_t>(piece);
}

} // namespace ulv::NoticeText
