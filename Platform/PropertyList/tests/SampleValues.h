// The table of values every format must carry unchanged; data/make_plistlib_fixtures.py holds the same table.
#pragma once

#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ulv::test {

struct SampleValue {
    std::string name;
    Plist value;
};

inline void PrintTo(const SampleValue& s, std::ostream* os) { *os << s.name; }

inline Date dateAtUnix(double unixSeconds) { return Date::fromUnix(unixSeconds); }

inline std::vector<SampleValue> sampleValues() {
    using A = Plist::Array;
    using D = Plist::Dictionary;
    A manyIntegers;
    for (int i = 0; i < 300; ++i) manyIntegers.push_back(Plist(i * 1000));
    D manyEntries;
    for (int i = 0; i < 20; ++i) manyEntries["key " + std::to_string(i)] = Plist(i % 2 ? "odd" : "even");
    manyEntries["Größe"] = Plist("größer");
    manyEntries[""] = Plist("");
    manyEntries["nested"] = D{{"inner", A{Plist(true), Plist(false)}}};
    return {
        {"empty_dictionary", Plist(D{})},
        {"nested_arrays", Plist(A{Plist(A{}), Plist(A{Plist(1), Plist(A{Plist(2), Plist(A{Plist(3)})})}), Plist(A{Plist("a")})})},
        {"integer_1_byte", Plist(A{Plist(0), Plist(200), Plist(255)})},
        {"integer_2_bytes", Plist(A{Plist(256), Plist(300), Plist(65535)})},
        {"integer_4_bytes", Plist(A{Plist(65536), Plist(70000), Plist(4294967295LL)})},
        {"integer_8_bytes", Plist(A{Plist(4294967296LL), Plist(INT64_MAX)})},
        {"negative_integers", Plist(A{Plist(-1), Plist(-300), Plist(INT64_MIN)})},
        {"uint64_max", Plist(PlistInteger::fromUnsigned(UINT64_MAX))},
        {"above_int64_max", Plist(PlistInteger::fromUnsigned(std::uint64_t{1} << 63))},
        {"reals", Plist(A{Plist(0.0), Plist(-2.5), Plist(0.1), Plist(1e300), Plist(5e-324), Plist(1.0 / 3)})},
        {"dates", Plist(A{Plist(Date{0}), Plist(dateAtUnix(0)), Plist(dateAtUnix(1582981445)), Plist(dateAtUnix(4102444799))})},
        {"ascii_text", Plist("a text longer than fifteen characters")},
        {"non_ascii_text", Plist("Grüße, 世界")},
        {"emoji_text", Plist("smile 😀 and 🎉")},
        {"xml_special_text", Plist("a < b & c > d \"q\" 'a'\tend\nnext")},
        {"data", Plist(A{Plist::data({}), Plist::data({0, 1, 2, 255}), Plist::data(Plist::Data(40, 0xAB))})},
        {"booleans", Plist(A{Plist(true), Plist(false)})},
        {"command_payload", Plist(D{{"word", Plist("menu")}, {"values", Plist::data(PropertyList::writeBinary(Plist(D{})))}})},
        {"many_entries", Plist(manyEntries)},
        {"many_integers", Plist(manyIntegers)},
    };
}

}  // namespace ulv::test
