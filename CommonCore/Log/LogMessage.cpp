// The renderings of log messages and the rules that keep private values out of shared logs.
#include "CommonCore/Log/LogMessage.h"

#include <array>

#include <utf8proc.h>

namespace ulv {

namespace {

// The line breaks other than CR and LF, as UTF-8: U+0085, U+2028, U+2029.
constexpr std::array<std::string_view, 3> wideBreaks = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Calls `f` with each encoded character of the text. A byte that is not valid UTF-8 is handed on
// as U+FFFD, as a decoding reader would show it: dropping a marker between two stray fragments
// must never join them into a new marker, which could end a private span early.
template <class F>
void forEachCharacter(std::string_view text, F&& f) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codepoint = -1;
        const utf8proc_ssize_t length =
            utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &codepoint);
        if (length <= 0) {
            f(replacement);
            ++at;
        } else {
            f(text.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        }
    }
}

}  // namespace

LogMessage::StringInterpolation::StringInterpolation(std::size_t literalCapacity, std::size_t) {
    text_.reserve(literalCapacity);
    shareable_.reserve(literalCapacity);
    marked_.reserve(literalCapacity);
}

void LogMessage::StringInterpolation::appendLiteral(std::string_view literal) {
    text_ += literal;
    shareable_ += literal;
    marked_ += withoutMarkers(literal);
}

void LogMessage::StringInterpolation::appendPlain(std::string_view description) {
    std::string value = blanksForLineBreaks(description);
    text_ += value;
    shareable_ += value;
    marked_ += withoutMarkers(value);
}

void LogMessage::StringInterpolation::appendPrivate(std::string_view description) {
    std::string value = blanksForLineBreaks(description);
    text_ += value;
    shareable_ += hidden;
    // A marker inside the value could end its span early and expose the rest, so none stays.
    marked_ += privateStart;
    marked_ += withoutMarkers(value);
    marked_ += privateEnd;
}

LogMessage::LogMessage(Literal, std::string_view literal)
    : text_(literal), shareable_(literal), marked_(withoutMarkers(literal)) {}

LogMessage::LogMessage(StringInterpolation builder)
    : text_(std::move(builder.text_)),
      shareable_(std::move(builder.shareable_)),
      marked_(std::move(builder.marked_)) {}

std::string LogMessage::shareable(std::string_view fromMarked) {
    std::string result;
    result.reserve(fromMarked.size());
    bool inside = false;
    forEachCharacter(fromMarked, [&](std::string_view character) {
        if (character == privateStart) {
            if (!inside) result += hidden;
            inside = true;
        } else if (character == privateEnd) {
            inside = false;
        } else if (!inside) {
            result += character;
        }
    });
    return result;
}

std::string LogMessage::blanksForLineBreaks(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    std::size_t at = 0;
    while (at < value.size()) {
        char c = value[at];
        if (c == '\r') {
            result += ' ';
            at += value.substr(at).starts_with("\r\n") ? 2 : 1;
            continue;
        }
        if (c == '\n' || c == '\v' || c == '\f') {
            result += ' ';
            ++at;
            continue;
        }
        bool replaced = false;
        for (std::string_view lineBreak : wideBreaks) {
            if (value.substr(at).starts_with(lineBreak)) {
                result += ' ';
                at += lineBreak.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) result += value[at++];
    }
    return result;
}

std::string LogMessage::withoutMarkers(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    forEachCharacter(value, [&](std::string_view character) {
        if (character != privateStart && character != privateEnd) result += character;
    });
    return result;
}

namespace LogValue {

std::string describeReal(double value) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return std::to_string(value);
    return std::string(buffer.data(), end);
}

}  // namespace LogValue

}  // namespace ulv
