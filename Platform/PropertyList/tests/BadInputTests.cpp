// Bytes that are no property list, or one we must not build, give no value: never a crash, a hang or a
// runaway allocation.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/BinaryBuilder.h"
#include "Platform/PropertyList/tests/SampleValues.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::BinaryLayout;
using test::bplist;
using test::Bytes;

struct BadInput {
    const char* name;
    Bytes bytes;
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Arrays each holding the next one twice: a few hundred bytes that would expand to 2^60 values.
Bytes sharedArrayBomb() {
    std::vector<Bytes> objects;
    for (std::uint8_t i = 0; i < 60; ++i) objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    objects.push_back({0xA0});
    return bplist(objects);
}

Bytes nestedTooDeep() {
    std::vector<Bytes> objects;
    for (int i = 0; i < 600; ++i) objects.push_back({0xA1, static_cast<std::uint8_t>((i + 1) >> 8), static_cast<std::uint8_t>(i + 1)});
    objects.push_back({0xA0});
    return bplist(objects, BinaryLayout().sizes(2, 2));
}

Bytes xmlNestedTooDeep() {
    std::string s = "<plist>";
    for (int i = 0; i < 600; ++i) s += "<array>";
    for (int i = 0; i < 600; ++i) s += "</array>";
    return text(s + "</plist>");
}

const std::vector<BadInput>& badInputs() {
    static const Bytes huge = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static const std::vector<BadInput> table = {
        {"Empty", {}},
        {"HeaderOnly", text("bplist00")},
        {"HeaderAndShortTrailer", text("bplist00\xD0\x08\x00\x00\x01\x01")},
        {"OffsetPastTheObjects", bplist({{0x09}}, BinaryLayout().objectAt(0, 200))},
        {"OffsetIntoTheHeader", bplist({{0x09}}, BinaryLayout().objectAt(0, 3))},
        {"ReferenceOutOfRange", bplist({{0xA1, 5}, {0x09}})},
        {"TopObjectOutOfRange", bplist({{0x09}}, BinaryLayout().topAt(3))},
        {"OffsetTablePastTheTrailer", bplist({{0x09}}, BinaryLayout().tableAt(1000))},
        {"OffsetTableInTheHeader", bplist({{0x09}}, BinaryLayout().tableAt(4))},
        {"NoObjects", bplist({{0x09}}, BinaryLayout().countOf(0))},
        {"MoreObjectsThanTheTableHolds", bplist({{0x09}}, BinaryLayout().countOf(1ull << 60))},
        {"OffsetSizeZero", bplist({{0x09}}, BinaryLayout().sizes(0, 1))},
        {"ReferenceSizeNine", bplist({{0x09}}, BinaryLayout().sizes(1, 9))},
        {"ArrayHoldingItself", bplist({{0xA1, 0}})},
        {"DictionaryHoldingItsOwnHolder", bplist({{0xA1, 1}, {0xD1, 2, 0}, {0x51, 'k'}})},
        {"HugeArrayCount", bplist({joined({{0xAF, 0x13}, huge})})},
        {"HugeDictionaryCount", bplist({joined({{0xDF, 0x13}, huge})})},
        {"HugeDataCount", bplist({joined({{0x4F, 0x13}, huge})})},
        {"HugeUtf16Count", bplist({{0x6F, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}})},
        {"NegativeCount", bplist({joined({{0x4F, 0x13}, Bytes(8, 0xFF)})})},
        {"CountThatIsNoInteger", bplist({{0x4F, 0x23, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}})},
        {"TextRunningIntoTheOffsetTable", bplist({{0x55, 'a'}})},
        {"LoneHighSurrogate", bplist({{0x61, 0xD8, 0x3D}})},
        {"LoneLowSurrogate", bplist({{0x61, 0xDE, 0x00}})},
        {"HighSurrogateBeforeALetter", bplist({{0x62, 0xD8, 0x3D, 0x00, 'A'}})},
        {"AsciiTextWithAHighByte", bplist({{0x51, 0xE9}})},
        {"KeyThatIsAnInteger", bplist({{0xD1, 1, 2}, {0x10, 5}, {0x09}})},
        {"SixteenByteIntegerBeyond64Bits", bplist({joined({{0x14}, Bytes(7, 0), {1}, Bytes(8, 0)})})},
        {"SixteenByteIntegerBelowInt64Min", bplist({joined({{0x14}, Bytes(8, 0xFF), {0x7F}, Bytes(7, 0)})})},
        {"ThirtyTwoByteInteger", bplist({joined({{0x15}, Bytes(32, 0)})})},
        {"TwoByteReal", bplist({{0x21, 0, 0}})},
        {"FourByteDate", bplist({{0x32, 0, 0, 0, 0}})},
        {"NullObject", bplist({{0x00}})},
        {"Identifier", bplist({{0x80, 0x01}})},
        {"Set", bplist({{0xC0}})},
        {"NestingBeyondTheLimit", nestedTooDeep()},
        {"SharedArraysExpandingBeyondAnyInput", sharedArrayBomb()},
        {"BinaryHeaderBeforeGarbage", text("bplist00 this is not a property list at all, only words ...")},
        {"ControlBytes", {0x00, 0x01, 0x02, 0xFF}},
        {"XmlKeyWithoutValue", text("<plist><dict><key>a</key></dict></plist>")},
        {"XmlValueWithoutKey", text("<plist><dict><string>a</string></dict></plist>")},
        {"XmlUnclosed", text("<?xml version=\"1.0\"?><plist><array><true/></plist>")},
        {"XmlUnknownElement", text("<plist><set/></plist>")},
        {"XmlKeyOutsideADictionary", text("<plist><key>a</key></plist>")},
        {"XmlTwoValues", text("<plist><true/><false/></plist>")},
        {"XmlNoValue", text("<plist version=\"1.0\"/>")},
        {"XmlTextBetweenElements", text("<plist><array>word<true/></array></plist>")},
        {"XmlElementInsideAString", text("<plist><string>a<b/></string></plist>")},
        {"XmlContentInsideTrue", text("<plist><true>yes</true></plist>")},
        {"XmlIntegerWithLetters", text("<plist><integer>12x</integer></plist>")},
        {"XmlIntegerEmpty", text("<plist><integer/></plist>")},
        {"XmlIntegerAboveUint64Max", text("<plist><integer>18446744073709551616</integer></plist>")},
        {"XmlIntegerBelowInt64Min", text("<plist><integer>-9223372036854775809</integer></plist>")},
        {"XmlRealWithLetters", text("<plist><real>1.5kg</real></plist>")},
        {"XmlDataOutsideBase64", text("<plist><data>ab!d</data></plist>")},
        {"XmlDataTextAfterPadding", text("<plist><data>YQ==YQ==</data></plist>")},
        {"XmlDateMonth13", text("<plist><date>2020-13-01T00:00:00Z</date></plist>")},
        {"XmlDateFebruary29OfACommonYear", text("<plist><date>2021-02-29T00:00:00Z</date></plist>")},
        {"XmlDateWithoutZone", text("<plist><date>2020-01-01T00:00:00</date></plist>")},
        {"XmlUnknownEntity", text("<plist><string>&nbsp;</string></plist>")},
        {"XmlNulCharacterReference", text("<plist><string>&#0;</string></plist>")},
        {"XmlSurrogateCharacterReference", text("<plist><string>&#xD800;</string></plist>")},
        {"XmlTextNotUtf8", text("<plist><string>\xC3\x28</string></plist>")},
        {"XmlNestingBeyondTheLimit", xmlNestedTooDeep()},
        {"TextMissingSemicolon", text("{ a = b }")},
        {"TextArrayWithoutCommas", text("( a b )")},
        {"TextOddHexDigits", text("<0a1>")},
        {"TextUnterminatedQuote", text("\"abc")},
        {"TextOpenComment", text("( a, /* b )")},
        {"TextTrailingGarbage", text("{ a = b; } c")},
        {"TextLoneSurrogateEscape", text("\"\\UD83D\"")},
        {"TextNotUtf8", text("\"\xFF\"")},
        {"TextUnclosedDictionary", text("{ a = { b = c; };")},
        {"TextNestingBeyondTheLimit", text(std::string(600, '(') + std::string(600, ')'))},
    };
    return table;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GiveNoValue) { EXPECT_FALSE(PropertyList::read(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadInputs, EveryTruncationOfABinaryListGivesNoValue) {
    for (const auto& sample : test::sampleValues()) {
        auto bytes = PropertyList::writeBinary(sample.value);
        // Shorter cuts of the magic, such as "bplist0", are words of the text format.
        for (std::size_t n = 8; n < bytes.size(); ++n)
            EXPECT_FALSE(PropertyList::read(std::span(bytes.data(), n))) << sample.name << " cut at " << n;
    }
}

TEST(BadInputs, EveryTruncationOfAnXmlListBeforeItsEndGivesNoValue) {
    for (const auto& sample : test::sampleValues()) {
        auto xml = *PropertyList::writeXml(sample.value);
        std::size_t end = xml.rfind("</plist>");
        for (std::size_t n = 0; n < end; ++n)
            EXPECT_FALSE(PropertyList::read(std::string_view(xml).substr(0, n))) << sample.name << " cut at " << n;
    }
}

TEST(BadInputs, InputBeyondTheSizeLimitIsRefusedUnread) {
    std::string big(65u << 20, ' ');
    big.front() = '"';
    big.back() = '"';
    EXPECT_FALSE(PropertyList::read(big));
}

}  // namespace
}  // namespace ulv
