// The binary format as it is published: how our writer encodes each kind, and the encodings other writers
// use that our reader accepts.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/BinaryBuilder.h"
#include "Platform/PropertyList/tests/Canonical.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::BinaryLayout;
using test::bplist;
using test::Bytes;

struct Encoding {
    const char* name;
    Plist value;
    Bytes object;  // the single object's bytes, between the header and the offset table
};

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

Bytes repeated(std::uint8_t b, std::size_t n) { return Bytes(n, b); }

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<Encoding>& encodings() {
    static const std::vector<Encoding> table = {
        {"IntegerInOneByte", Plist(200), {0x10, 0xC8}},
        {"IntegerInTwoBytes", Plist(300), {0x11, 0x01, 0x2C}},
        {"IntegerInFourBytes", Plist(70000), {0x12, 0x00, 0x01, 0x11, 0x70}},
        {"IntegerInEightBytes", Plist(4294967296LL), {0x13, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"NegativeIntegerInEightBytes", Plist(-2), joined({{0x13}, repeated(0xFF, 7), {0xFE}})},
        {"UnsignedAboveInt64MaxInSixteenBytes", Plist(PlistInteger::fromUnsigned(UINT64_MAX)),
         joined({{0x14}, repeated(0, 8), repeated(0xFF, 8)})},
        {"RealAsEightByteDouble", Plist(1.5), {0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"DateAsEightByteDouble", Plist(Date{1.0}), {0x33, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"True", Plist(true), {0x09}},
        {"False", Plist(false), {0x08}},
        {"AsciiText", Plist("abc"), {0x53, 'a', 'b', 'c'}},
        {"NonAsciiTextInUtf16", Plist("a\xC3\xA9"), {0x62, 0x00, 'a', 0x00, 0xE9}},
        {"EmojiAsSurrogatePair", Plist("\xF0\x9F\x98\x80"), {0x62, 0xD8, 0x3D, 0xDE, 0x00}},
        {"FifteenBytesOfDataWithCountAfterMarker", Plist::data(Bytes(15, 7)), joined({{0x4F, 0x10, 0x0F}, Bytes(15, 7)})},
        {"EmptyDictionary", Plist(), {0xD0}},
        {"EmptyArray", Plist::array(), {0xA0}},
    };
    return table;
}

class BinaryWriterEncoding : public ::testing::TestWithParam<Encoding> {};

TEST_P(BinaryWriterEncoding, WritesTheSmallestPublishedForm) {
    const auto& e = GetParam();
    EXPECT_EQ(PropertyList::writeBinary(e.value), bplist({e.object}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryWriterEncoding, ::testing::ValuesIn(encodings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BinaryWriter, SizesReferencesAndOffsetsForTheTableItWrites) {
    Plist::Array many;
    for (int i = 0; i < 300; ++i) many.push_back(Plist(i));
    auto bytes = PropertyList::writeBinary(Plist(many));
    const std::uint8_t* trailer = bytes.data() + bytes.size() - 32;
    EXPECT_EQ(trailer[6], 2);  // offsets reach past 255
    EXPECT_EQ(trailer[7], 2);  // 301 objects need two-byte references
    EXPECT_EQ(PropertyList::read(bytes), Plist(many));
}

struct Accepted {
    const char* name;
    Bytes bytes;
    Plist value;
};

void PrintTo(const Accepted& a, std::ostream* os) { *os << a.name; }

Bytes nestedArrays(int depth) {
    std::vector<Bytes> objects;
    for (int i = 0; i < depth; ++i) objects.push_back({0xA1, static_cast<std::uint8_t>((i + 1) >> 8), static_cast<std::uint8_t>(i + 1)});
    objects.push_back({0xA0});
    return bplist(objects, BinaryLayout().sizes(2, 2));
}

Plist nestedValue(int depth) {
    Plist v = Plist::array();
    for (int i = 0; i < depth; ++i) v = Plist(Plist::Array{v});
    return v;
}

const std::vector<Accepted>& accepted() {
    static const std::vector<Accepted> table = {
        {"SixteenByteNegativeInteger", bplist({joined({{0x14}, repeated(0xFF, 16)})}), Plist(-1)},
        {"SixteenByteSmallInteger", bplist({joined({{0x14}, repeated(0, 15), {5}})}), Plist(5)},
        {"TwoByteIntegersAreUnsigned", bplist({{0x11, 0xFF, 0xFF}}), Plist(65535)},
        {"FourByteIntegersAreUnsigned", bplist({{0x12, 0xFF, 0xFF, 0xFF, 0xFF}}), Plist(4294967295LL)},
        {"FourByteReal", bplist({{0x22, 0x3F, 0xC0, 0, 0}}), Plist(1.5)},
        {"Utf16TextOfAsciiLetters", bplist({{0x61, 0, 'A'}}), Plist("A")},
        {"CountInATwoByteInteger", bplist({{0x5F, 0x11, 0x00, 0x03, 'a', 'b', 'c'}}), Plist("abc")},
        {"SharedObjectReferencedTwice", bplist({{0xA2, 1, 1}, {0x51, 'x'}}), Plist(Plist::Array{Plist("x"), Plist("x")})},
        {"LaterOfTwoEqualKeysWins", bplist({{0xD2, 1, 1, 2, 3}, {0x51, 'k'}, {0x10, 1}, {0x10, 2}}),
         Plist(Plist::Dictionary{{"k", Plist(2)}})},
        {"WideOffsetsAndReferences", bplist({{0xA1, 0, 0, 0, 0, 0, 0, 0, 1}, {0x09}}, BinaryLayout().sizes(8, 8)),
         Plist(Plist::Array{Plist(true)})},
        {"TopObjectOtherThanTheFirst", bplist({{0x08}, {0x09}}, BinaryLayout().topAt(1)), Plist(true)},
        {"NestingWithinTheLimit", nestedArrays(500), nestedValue(500)},
    };
    return table;
}

class BinaryReaderAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(BinaryReaderAccepts, EncodingsOfOtherWriters) {
    auto value = PropertyList::read(GetParam().bytes);
    ASSERT_TRUE(value);
    EXPECT_EQ(test::canonical(*value), test::canonical(GetParam().value));
    EXPECT_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Encodings, BinaryReaderAccepts, ::testing::ValuesIn(accepted()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
