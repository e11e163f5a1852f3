// The renderings of log messages and the rules that keep private values out of shared logs.
#include "CommonCore/LogMessage.h"

#include <array>

namespace ulv {

namespace {

// The line breaks other than CR and LF, as UTF-8: U+0085, U+2028, U+2029.
constexpr std::array<std::string_view, 3> wideBreaks = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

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
    std::size_t at = 0;
    while (at < fromMarked.size()) {
        std::string_view rest = fromMarked.substr(at);
        if (rest.starts_with(privateStart)) {
            if (!inside) result += hidden;
            inside = true;
            at += privateStart.size();
        } else if (rest.starts_with(privateEnd)) {
            inside = false;
            at += privateEnd.size();
        } else {
            if (!inside) result += fromMarked[at];
            ++at;
        }
    }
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
    std::size_t at = 0;
    while (at < value.size()) {
        std::string_view rest = value.substr(at);
        if (rest.starts_with(privateStart) || rest.starts_with(privateEnd)) {
            at += privateStart.size();
        } else {
            result += value[at++];
        }
    }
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
