// What the XML writer can carry: texts that are UTF-8 without control characters, and dates as whole UTC
// seconds with a four-digit year; anything else makes no XML rather than a document no reader takes.
#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ulv {
namespace {

struct DateCase {
    const char* name;
    Date date;
    std::optional<std::string> text;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DateCase>& dateCases() {
    static const std::vector<DateCase> table = {
        {"ReferenceDate", Date{0}, "2001-01-01T00:00:00Z"},
        {"FractionsAreDropped", Date{0.75}, "2001-01-01T00:00:00Z"},
        {"BeforeTheUnixEpoch", Date::fromUnix(-0.5), "1969-12-31T23:59:59Z"},
        {"LeapDay", Date::fromUnix(1582981445), "2020-02-29T13:04:05Z"},
        {"FirstDayOfYearZero", Date::fromUnix(-62167219200.0), "0000-01-01T00:00:00Z"},
        {"YearWithLeadingZeros", Date::fromUnix(-59011459200.0), "0100-01-01T00:00:00Z"},
        {"LastSecondOfYear9999", Date::fromUnix(253402300799.5), "9999-12-31T23:59:59Z"},
        {"Year10000", Date::fromUnix(253402300800.0), std::nullopt},
        {"BeforeYearZero", Date::fromUnix(-62167219201.0), std::nullopt},
        {"Huge", Date{1e300}, std::nullopt},
        {"NotANumber", Date{std::nan("")}, std::nullopt},
    };
    return table;
}

class XmlDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(XmlDates, AreWrittenInUtcWithAFourDigitYearAndReadBack) {
    const auto& c = GetParam();
    auto xml = PropertyList::writeXml(Plist(c.date));
    if (!c.text) {
        EXPECT_FALSE(xml);
        return;
    }
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<date>" + *c.text + "</date>"), std::string::npos) << *xml;
    auto back = PropertyList::read(*xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Plist(Date{std::floor(c.date.secondsSinceReference)}));
}

INSTANTIATE_TEST_SUITE_P(Table, XmlDates, ::testing::ValuesIn(dateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    std::string text;
    bool carried;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class XmlTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlTexts, AreCarriedOnlyWhenXmlCanHoldThem) {
    const auto& c = GetParam();
    for (const Plist& value : {Plist(c.text), Plist(Plist::Dictionary{{c.text, Plist(1)}})}) {
        auto xml = PropertyList::writeXml(value);
        ASSERT_EQ(xml.has_value(), c.carried);
        if (xml) {
            EXPECT_EQ(PropertyList::read(*xml), value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, XmlTexts,
                         ::testing::Values(TextCase{"TabLineFeedAndCarriageReturn", "a\tb\nc\rd", true},
                                           TextCase{"MarkupCharacters", "<a href=\"x\">&amp;</a>", true},
                                           TextCase{"NonAscii", "Gr\xC3\xBC\xC3\x9F\xF0\x9F\x98\x80", true},
                                           TextCase{"ControlCharacter", "a\x01" "b", false},
                                           TextCase{"NotUtf8", "a\xFF" "b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
