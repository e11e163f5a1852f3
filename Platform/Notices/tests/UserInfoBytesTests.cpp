// The user info's wire form: what a receiver makes of the bytes any program may send.
#include "Platform/Notices/Notices.h"

#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

Plist sample() {
    return Plist::dictionary({{"reason", "lock"}, {"count", 3}, {"nested", Plist::array({true, 2.5})}});
}

struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<Plist> expected;
};

class UserInfoFromBytes : public testing::TestWithParam<Case> {};

TEST_P(UserInfoFromBytes, GivesTheDictionaryOrNone) {
    const auto& c = GetParam();
    EXPECT_EQ(Notices::userInfoFromBytes(c.bytes), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserInfoFromBytes,
    testing::Values(Case{"empty bytes are no user info", {}, std::nullopt},
                    Case{"binary dictionary", PropertyList::writeBinary(sample()), sample()},
                    Case{"XML dictionary is read too",
                         bytesOf(*PropertyList::writeXml(Plist::dictionary({{"k", "v"}}))),
                         Plist::dictionary({{"k", "v"}})},
                    Case{"empty dictionary", PropertyList::writeBinary(Plist::dictionary()), Plist::dictionary()},
                    Case{"a property list that is not a dictionary", PropertyList::writeBinary(Plist::array({1})),
                         std::nullopt},
                    Case{"garbage", bytesOf("not a property list at all"), std::nullopt},
                    Case{"truncated binary", [] {
                             auto b = PropertyList::writeBinary(sample());
                             b.resize(b.size() / 2);
                             return b;
                         }(),
                         std::nullopt},
                    Case{"a dictionary longer than a user info may be",
                         PropertyList::writeBinary(Plist::dictionary({{"k", std::string(Notices::userInfoLimits.inputBytes, 'a')}})),
                         std::nullopt},
                    // A few kilobytes that name one long text thousands of times.
                    Case{"a short list that expands beyond what a user info may take", [] {
                             Plist::Array copies(4000, Plist(std::string(200, 'a')));
                             return PropertyList::writeBinary(Plist::dictionary({{"k", Plist(copies)}}));
                         }(),
                         std::nullopt}));

TEST(UserInfoBytes, NoneIsEmptyBytesAndADictionaryIsItsBinaryPropertyList) {
    EXPECT_TRUE(Notices::userInfoBytes(std::nullopt).empty());
    auto bytes = Notices::userInfoBytes(sample());
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    EXPECT_EQ(Notices::userInfoFromBytes(bytes), sample());
}

}  // namespace
}  // namespace ulv
