// A log message in its three renderings: plain, shareable (private values hidden) and marked.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace ulv {

// Wraps a value so that a message treats it as private whatever it holds. It refers to the value,
// so it is meant to be made inside the message's own expression.
template <class T>
struct LogPrivate {
    const T& value;
};

template <class T>
LogPrivate<T> privately(const T& value) {
    return LogPrivate<T>{value};
}

class LogMessage {
public:
    // First strong isolate and pop directional isolate, in UTF-8: they bracket a private value
    // in the marked form, so that whoever shares a log file can still hide it.
    static constexpr std::string_view privateStart = "\xE2\x81\xA8";
    static constexpr std::string_view privateEnd = "\xE2\x81\xA9";
    static constexpr std::string_view hidden = "<private>";

    class StringInterpolation {
    public:
        explicit StringInterpolation(std::size_t literalCapacity = 0, std::size_t interpolationCount = 0);

        void appendLiteral(std::string_view literal);

        // A value that looks private (a path, an error, a text starting with "/" or "~/") is
        // appended as a private one; any other value in its ordinary description.
        template <class T>
        void appendInterpolation(const T& value);
        template <class T>
        void appendInterpolation(const LogPrivate<T>& wrapped) {
            appendInterpolationPrivate(wrapped.value);
        }
        template <class T>
        void appendInterpolationPrivate(const T& value);

        const std::string& text() const { return text_; }
        const std::string& shareable() const { return shareable_; }
        const std::string& marked() const { return marked_; }

    private:
        friend class LogMessage;
        void appendPlain(std::string_view description);
        void appendPrivate(std::string_view description);

        std::string text_;
        std::string shareable_;
        std::string marked_;
    };

    // A message from a plain literal: the markers are kept in `text` and `shareable` only.
    template <std::size_t N>
    LogMessage(const char (&literal)[N]) : LogMessage(Literal{}, upToNul(literal, N)) {}

    explicit LogMessage(StringInterpolation builder);

    // A message built from pieces in order: string literals are literal pieces, `privately(x)`
    // is a private value, and every other argument, texts held in variables included, is an
    // interpolated value, so that a path in a variable can never pass as a literal. Of one value it
    // is made only when asked for by name: otherwise any value would pass for a message, and `log(x)`
    // on a number would write it to the log instead of taking its logarithm.
    template <class First, class... Rest>
        requires(sizeof...(Rest) > 0 ||
                 (!std::is_array_v<First> && !std::is_same_v<First, LogMessage> &&
                  !std::is_same_v<First, StringInterpolation>))
    explicit(sizeof...(Rest) == 0) LogMessage(const First& first, const Rest&... rest)
        : LogMessage(build(first, rest...)) {}

    const std::string& text() const { return text_; }
    const std::string& shareable() const { return shareable_; }
    const std::string& marked() const { return marked_; }

    // Turns each marked span of a log file's text into "<private>"; an unclosed span hides
    // everything after its start. Bytes that are not UTF-8 come out as U+FFFD.
    static std::string shareable(std::string_view fromMarked);

    // Every line break character (CR LF counting as one) becomes one blank.
    static std::string blanksForLineBreaks(std::string_view value);
    // Drops both markers; bytes that are not UTF-8 become U+FFFD, so that no marker can form.
    static std::string withoutMarkers(std::string_view value);

    friend bool operator==(const LogMessage&, const LogMessage&) = default;

private:
    struct Literal {};
    // A literal's text, never reading past its array.
    static constexpr std::string_view upToNul(const char* chars, std::size_t size) {
        const std::string_view all(chars, size);
        return all.substr(0, all.find('\0'));
    }
    LogMessage(Literal, std::string_view literal);

    template <class... Pieces>
    static StringInterpolation build(const Pieces&... pieces) {
        StringInterpolation builder(0, sizeof...(Pieces));
        (appendPiece(builder, pieces), ...);
        return builder;
    }
    template <class T>
    static void appendPiece(StringInterpolation& builder, const T& piece) {
        if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>)
            builder.appendLiteral(upToNul(piece, std::extent_v<T>));
        else
            builder.appendInterpolation(piece);
    }

    std::string text_;
    std::string shareable_;
    std::string marked_;
};

// How values read in a message: whether one looks private, and its ordinary description.
namespace LogValue {

template <class T>
concept Textual = std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;

template <class T>
concept Describable = requires(const T& v) {
    { v.description() } -> std::convertible_to<std::string>;
};

template <class T>
concept Streamable = requires(std::ostream& out, const T& v) { out << v; };

template <class T>
std::string_view asText(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) return "(null)";
    }
    return std::string_view(value);
}

template <class T>
bool looksPrivate(const T& value) {
    if constexpr (std::is_same_v<T, std::filesystem::path> || std::is_base_of_v<std::exception, T> ||
                  std::is_same_v<T, std::error_code> || std::is_same_v<T, std::exception_ptr>) {
        return true;
    } else if constexpr (Textual<T>) {
        std::string_view text = asText(value);
        return text.starts_with("/") || text.starts_with("~/");
    } else {
        return false;
    }
}

std::string describeReal(double value);

template <class T>
std::string describe(const T& value) {
    if constexpr (std::is_same_v<T, std::filesystem::path>) {
        return value.string();
    } else if constexpr (std::is_base_of_v<std::exception, T>) {
        return value.what();
    } else if constexpr (std::is_same_v<T, std::error_code>) {
        return value.message();
    } else if constexpr (std::is_same_v<T, std::exception_ptr>) {
        if (!value) return "no error";
        try {
            std::rethrow_exception(value);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
    } else if constexpr (Textual<T>) {
        return std::string(asText(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return describeReal(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (Describable<T>) {
        return std::string(value.description());
    } else {
        static_assert(Streamable<T>, "a logged value needs a description() or an operator<<");
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace LogValue

template <class T>
void LogMessage::StringInterpolation::appendInterpolation(const T& value) {
    if (LogValue::looksPrivate(value))
        appendPrivate(LogValue::describe(value));
    else
        appendPlain(LogValue::describe(value));
}

template <class T>
void LogMessage::StringInterpolation::appendInterpolationPrivate(const T& value) {
    appendPrivate(LogValue::describe(value));
}

}  // namespace ulv
