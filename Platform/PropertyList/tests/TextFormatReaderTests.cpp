// What the XML and old text readers take from forms our writer never produces, and which reader read() picks.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/Canonical.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using PropertyList::Format;

struct Readable {
    const char* name;
    std::string bytes;
    Plist value;
    Format format;
};

void PrintTo(const Readable& r, std::ostream* os) { *os << r.name; }

std::string xml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>"; }

Plist list(Plist::Array a) { return Plist(std::move(a)); }

const std::vector<Readable>& readables() {
    using D = Plist::Dictionary;
    static const std::vector<Readable> table = {
        {"XmlHexInteger", xml("<integer>0x1F</integer>"), Plist(31), Format::xml},
        {"XmlNegativeHexInteger", xml("<integer>-0x10</integer>"), Plist(-16), Format::xml},
        {"XmlIntegerWithSurroundingSpace", xml("<integer> 42\n</integer>"), Plist(42), Format::xml},
        {"XmlIntegerWithPlusSign", xml("<integer>+7</integer>"), Plist(7), Format::xml},
        {"XmlSmallestInteger", xml("<integer>-9223372036854775808</integer>"), Plist(INT64_MIN), Format::xml},
        {"XmlLargestInteger", xml("<integer>0xFFFFFFFFFFFFFFFF</integer>"), Plist(PlistInteger::fromUnsigned(UINT64_MAX)), Format::xml},
        {"XmlRealInExponentForm", xml("<real>1e3</real>"), Plist(1000.0), Format::xml},
        {"XmlRealInteger", xml("<real>-2</real>"), Plist(-2.0), Format::xml},
        {"XmlNegativeInfinity", xml("<real>-inf</real>"), Plist(-HUGE_VAL), Format::xml},
        {"XmlDataWithLineBreaksAndTabs", xml("<data>\n\tAQ\n\tID\n</data>"), Plist::data({1, 2, 3}), Format::xml},
        {"XmlDataWithoutPadding", xml("<data>YQ</data>"), Plist::data({'a'}), Format::xml},
        {"XmlDate", xml("<date>2020-02-29T13:04:05Z</date>"), Plist(Date::fromUnix(1582981445)), Format::xml},
        {"XmlDateBeforeTheReference", xml("<date>1969-12-31T23:59:59Z</date>"), Plist(Date::fromUnix(-1)), Format::xml},
        {"XmlEntitiesDecoded", xml("<string>&lt;&amp;&gt;&quot;&apos;&#233;&#x1F600;</string>"),
         Plist("<&>\"'\xC3\xA9\xF0\x9F\x98\x80"), Format::xml},
        {"XmlCdataTakenAsWritten", xml("<string><![CDATA[a <b> &amp;]]></string>"), Plist("a <b> &amp;"), Format::xml},
        {"XmlEmptyString", xml("<string/>"), Plist(""), Format::xml},
        {"XmlStringOfSpacesKept", xml("<string>  </string>"), Plist("  "), Format::xml},
        {"XmlCarriageReturnReference", xml("<string>a&#13;b</string>"), Plist("a\rb"), Format::xml},
        {"XmlCommentsIgnored", xml("<!-- a --><array><!-- b --><true/></array>"), list({Plist(true)}), Format::xml},
        {"XmlLaterOfTwoEqualKeysWins", xml("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"),
         Plist(D{{"k", Plist(2)}}), Format::xml},
        {"XmlAfterByteOrderMarkAndSpace", "\xEF\xBB\xBF\n  <plist><true/></plist>", Plist(true), Format::xml},
        {"XmlWithDoctypeFirst", "<!DOCTYPE plist SYSTEM \"plist.dtd\"><plist><false/></plist>",
         Plist(false), Format::xml},
        {"XmlValueWithoutPlistElement", "<?xml version=\"1.0\"?><array><string>a</string></array>", list({Plist("a")}),
         Format::xml},
        {"TextDictionary", "{ a = b; \"c d\" = ( 1, 2 ); }", Plist(D{{"a", Plist("b")}, {"c d", list({Plist("1"), Plist("2")})}}),
         Format::openStep},
        {"TextEverythingButCollectionsIsText", "( 12, 1.5, YES, /usr/bin )",
         list({Plist("12"), Plist("1.5"), Plist("YES"), Plist("/usr/bin")}), Format::openStep},
        {"TextTrailingCommaInArray", "( a, b, )", list({Plist("a"), Plist("b")}), Format::openStep},
        {"TextEscapes", R"("a\nb\tc\"d\\e\101\U00e9\UD83D\UDE00")", Plist("a\nb\tc\"d\\eA\xC3\xA9\xF0\x9F\x98\x80"),
         Format::openStep},
        {"TextSingleQuotes", "'it is'", Plist("it is"), Format::openStep},
        {"TextHexData", "<0aFF 00 1b>", Plist::data({0x0A, 0xFF, 0x00, 0x1B}), Format::openStep},
        {"TextComments", "// first\n{ /* inner */ k = v; // end\n}", Plist(D{{"k", Plist("v")}}), Format::openStep},
        {"TextEmptyCollections", "{ a = {}; b = (); }", Plist(D{{"a", Plist()}, {"b", Plist::array()}}), Format::openStep},
        {"TextQuotedNonAscii", "\"Grüße\"", Plist("Grüße"), Format::openStep},
    };
    return table;
}

class TextFormatReader : public ::testing::TestWithParam<Readable> {};

TEST_P(TextFormatReader, ReadsTheValueInItsFormat) {
    const auto& r = GetParam();
    Format format{};
    auto value = PropertyList::read(r.bytes, &format);
    ASSERT_TRUE(value);
    EXPECT_EQ(format, r.format);
    EXPECT_EQ(test::canonical(*value), test::canonical(r.value));
    EXPECT_EQ(*value, r.value);
}

INSTANTIATE_TEST_SUITE_P(Forms, TextFormatReader, ::testing::ValuesIn(readables()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
