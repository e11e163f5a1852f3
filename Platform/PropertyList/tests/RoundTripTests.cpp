// Every sample value comes back unchanged from our binary and XML writers through read().
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/Canonical.h"
#include "Platform/PropertyList/tests/SampleValues.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using PropertyList::Format;
using test::SampleValue;

class RoundTrip : public ::testing::TestWithParam<SampleValue> {};

TEST_P(RoundTrip, BinaryWrittenIsReadBackEqual) {
    const auto& sample = GetParam();
    auto bytes = PropertyList::writeBinary(sample.value);
    Format format{};
    auto back = PropertyList::read(bytes, &format);
    ASSERT_TRUE(back);
    EXPECT_EQ(format, Format::binary);
    EXPECT_EQ(test::canonical(*back), test::canonical(sample.value));
    EXPECT_EQ(*back, sample.value);
}

TEST_P(RoundTrip, XmlWrittenIsReadBackEqual) {
    const auto& sample = GetParam();
    auto text = PropertyList::writeXml(sample.value);
    ASSERT_TRUE(text);
    Format format{};
    auto back = PropertyList::read(*text, &format);
    ASSERT_TRUE(back) << *text;
    EXPECT_EQ(format, Format::xml);
    EXPECT_EQ(test::canonical(*back), test::canonical(sample.value));
    EXPECT_EQ(*back, sample.value);
}

INSTANTIATE_TEST_SUITE_P(SampleValues, RoundTrip, ::testing::ValuesIn(test::sampleValues()),
                         [](const auto& info) { return info.param.name; });

TEST(RoundTrip, FractionalDatesAndInfinitiesSurviveTheBinaryFormat) {
    Plist value(Plist::Array{Plist(Date{0.25}), Plist(Date{-1e9 + 0.5}), Plist(HUGE_VAL), Plist(-HUGE_VAL),
                             Plist(-0.0)});
    auto back = PropertyList::read(PropertyList::writeBinary(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_TRUE(std::signbit(*back->asArray()->at(4).asReal()));
}

TEST(RoundTrip, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    auto back = PropertyList::read(PropertyList::writeBinary(Plist(std::string("a\xff" "b\xc3"))));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Plist("a\xEF\xBF\xBD" "b\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace ulv
