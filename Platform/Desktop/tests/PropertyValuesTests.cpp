// What other programs' window properties are read as: the widest whole icon, and the parts' names.
#include "Platform/Desktop/PropertyValues.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using PropertyValues::Icon;

struct IconCase {
    const char* what;
    std::vector<std::uint32_t> value;
    std::optional<Icon> widest;
};

TEST(PropertyValues, TheWidestWholeIconIsReadAndReadingStopsAtOneCutShortOrTooLarge) {
    const std::vector<IconCase> cases{
        {"nothing", {}, std::nullopt},
        {"one", {1, 2, 0xff0000ff, 0xff00ff00}, Icon{1, 2, {0xff0000ff, 0xff00ff00}}},
        {"the wider of two", {1, 1, 7, 2, 1, 8, 9}, Icon{2, 1, {8, 9}}},
        {"cut short after a whole one", {1, 1, 7, 3, 3, 1}, Icon{1, 1, {7}}},
        {"an empty one stops it", {0, 5, 1, 1, 7}, std::nullopt},
        {"too large", {2000, 1, 1}, std::nullopt},
        {"a size that overflows", {0xffffffff, 0xffffffff, 1}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PropertyValues::widestIcon(c.value), c.widest) << c.what;
}

TEST(PropertyValues, PartsAreTheTextsBetweenNulBytes) {
    using namespace std::string_literals;
    EXPECT_EQ(PropertyValues::partNames("fennic.strip.expand\0"s), (std::vector<std::string>{"fennic.strip.expand"}));
    EXPECT_EQ(PropertyValues::partNames("a\0\0b"s), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(PropertyValues::partNames("").empty());
}

}  // namespace
}  // namespace ulv
