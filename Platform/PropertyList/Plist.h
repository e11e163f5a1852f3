// The property-list value: what the suite stores, exchanges and reads back from any plist format.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ulv {

class Plist;

// An integer as property lists hold it: any signed 64-bit value, and the unsigned values above
// INT64_MAX that binary lists store in 16 bytes. Two integers are equal when their values are.
class PlistInteger {
public:
    constexpr PlistInteger() = default;
    constexpr PlistInteger(std::int64_t v) : bits_(static_cast<std::uint64_t>(v)) {}
    static constexpr PlistInteger fromUnsigned(std::uint64_t v) {
        PlistInteger i;
        i.bits_ = v;
        i.unsignedHigh_ = v > static_cast<std::uint64_t>(INT64_MAX);
        return i;
    }
    // The value as a signed integer; none when it is above INT64_MAX.
    constexpr std::optional<std::int64_t> asSigned() const {
        if (unsignedHigh_) return std::nullopt;
        return static_cast<std::int64_t>(bits_);
    }
    // The value as an unsigned integer; none when it is negative.
    constexpr std::optional<std::uint64_t> asUnsigned() const {
        if (!unsignedHigh_ && static_cast<std::int64_t>(bits_) < 0) return std::nullopt;
        return bits_;
    }
    constexpr bool isNegative() const { return !unsignedHigh_ && static_cast<std::int64_t>(bits_) < 0; }
    // True for values that only fit an unsigned 64-bit integer.
    constexpr bool isUnsignedHigh() const { return unsignedHigh_; }
    constexpr std::uint64_t rawBits() const { return bits_; }

    friend constexpr bool operator==(const PlistInteger&, const PlistInteger&) = default;

private:
    std::uint64_t bits_ = 0;
    bool unsignedHigh_ = false;
};

class Plist {
public:
    using Dictionary = std::map<std::string, Plist, std::less<>>;
    using Array = std::vector<Plist>;
    using Data = std::vector<std::uint8_t>;

    // The kinds, in this order.
    enum class Kind { dictionary, array, text, integer, real, boolean, data, date };

    Plist() : value_(Dictionary{}) {}  // an empty dictionary
    Plist(Dictionary d) : value_(std::move(d)) {}
    Plist(Array a) : value_(std::move(a)) {}
    Plist(std::string s) : value_(std::move(s)) {}
    Plist(std::string_view s) : value_(std::string(s)) {}
    Plist(const char* s) : value_(std::string(s)) {}
    Plist(PlistInteger i) : value_(i) {}
    Plist(int i) : value_(PlistInteger(static_cast<std::int64_t>(i))) {}
    Plist(long i) : value_(PlistInteger(static_cast<std::int64_t>(i))) {}
    Plist(long long i) : value_(PlistInteger(static_cast<std::int64_t>(i))) {}
    Plist(unsigned i) : value_(PlistInteger(static_cast<std::int64_t>(i))) {}
    Plist(unsigned long i) : value_(PlistInteger::fromUnsigned(i)) {}
    Plist(unsigned long long i) : value_(PlistInteger::fromUnsigned(i)) {}
    Plist(double r) : value_(r) {}
    Plist(bool b) : value_(b) {}
    Plist(Data d) : value_(std::move(d)) {}
    Plist(Date d) : value_(d) {}
    // Out of line, so that ending a value never inlines the variant's switch over every kind: GCC
    // would otherwise warn, wherever a value of a known kind ends (a temporary in a dictionary's
    // braces, say), that the members of the other kinds "may be used uninitialized".
    ~Plist();
    Plist(const Plist&);
    Plist(Plist&&) noexcept;
    Plist& operator=(const Plist&);
    Plist& operator=(Plist&&) noexcept;

    static Plist dictionary(Dictionary d = {}) { return Plist(std::move(d)); }
    static Plist array(Array a = {}) { return Plist(std::move(a)); }
    static Plist data(Data d) { return Plist(std::move(d)); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isDictionary() const { return kind() == Kind::dictionary; }
    bool isArray() const { return kind() == Kind::array; }
    bool isText() const { return kind() == Kind::text; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isReal() const { return kind() == Kind::real; }
    bool isBoolean() const { return kind() == Kind::boolean; }
    bool isData() const { return kind() == Kind::data; }
    bool isDate() const { return kind() == Kind::date; }

    // Typed views: nullptr when the value is of another kind.
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&value_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    Array* asArray() { return std::get_if<Array>(&value_); }
    const std::string* asText() const { return std::get_if<std::string>(&value_); }
    const PlistInteger* asInteger() const { return std::get_if<PlistInteger>(&value_); }
    const double* asReal() const { return std::get_if<double>(&value_); }
    const bool* asBoolean() const { return std::get_if<bool>(&value_); }
    const Data* asData() const { return std::get_if<Data>(&value_); }
    const Date* asDate() const { return std::get_if<Date>(&value_); }

    // The entry under a key of a dictionary; nullptr when this is no dictionary or the key is absent.
    const Plist* find(std::string_view key) const;

    friend bool operator==(const Plist&, const Plist&) = default;

private:
    std::variant<Dictionary, Array, std::string, PlistInteger, double, bool, Data, Date> value_;
};

}  // namespace ulv
