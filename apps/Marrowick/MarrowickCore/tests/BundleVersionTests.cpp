// Bundle versions: reading the texts as bundles write them, and comparing them as numbers.
#include "MarrowickCore/Versions/BundleVersion.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

BundleVersion v(const char* shortVersion, std::optional<std::string> build = std::nullopt) {
    auto made = BundleVersion::make(std::string(shortVersion), build);
    EXPECT_TRUE(made.has_value()) << shortVersion;
    return made.value_or(BundleVersion{});
}

TEST(BundleVersion, NoShortVersionIsNoVersionWhateverTheBuild) {
    EXPECT_FALSE(BundleVersion::make(std::nullopt, std::string("12")));
    EXPECT_FALSE(BundleVersion::make(std::string(), std::string("12")));
    EXPECT_FALSE(BundleVersion::make(std::string(), std::nullopt));
}

TEST(BundleVersion, ReadsPartsBuildAndText) {
    struct Row {
        const char* shortVersion;
        std::optional<std::string> build;
        std::vector<std::int64_t> parts;
        std::optional<std::int64_t> readBuild;
        const char* text;
    };
    const Row table[] = {
        {"1.4", std::string("57"), {1, 4}, 57, "1.4 (57)"},
        {"1.2b3", std::nullopt, {1, 2}, std::nullopt, "1.2b3"},
        {"2.0-beta", std::nullopt, {2, 0}, std::nullopt, "2.0-beta"},
        {"beta", std::nullopt, {0}, std::nullopt, "beta"},
        // A digit of another script is a number character but no ASCII digit: the part reads as 0.
        {"1.\u0663", std::nullopt, {1, 0}, std::nullopt, "1.\u0663"},
        {"1..2", std::nullopt, {1, 2}, std::nullopt, "1..2"},
        {"...", std::string("3"), {}, 3, "... (3)"},
        {"99999999999999999999.1", std::nullopt, {0, 1}, std::nullopt, "99999999999999999999.1"},
        {"1.4", std::string("abc"), {1, 4}, std::nullopt, "1.4 (abc)"},
        {"1.4", std::string(""), {1, 4}, std::nullopt, "1.4 ()"},
        {"1.4", std::string("-3"), {1, 4}, -3, "1.4 (-3)"},
        {"1.4", std::string("+7"), {1, 4}, 7, "1.4 (+7)"},
        {"1.4", std::string("+-7"), {1, 4}, std::nullopt, "1.4 (+-7)"},
        {"1.4", std::string("7 "), {1, 4}, std::nullopt, "1.4 (7 )"},
        {"1.4", std::string("99999999999999999999"), {1, 4}, std::nullopt, "1.4 (99999999999999999999)"},
        {"1.4", std::string("-9223372036854775808"), {1, 4}, INT64_MIN, "1.4 (-9223372036854775808)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const auto version = v(row.shortVersion, row.build);
        EXPECT_EQ(version.parts, row.parts);
        EXPECT_EQ(version.build, row.readBuild);
        EXPECT_EQ(version.text, row.text);
        EXPECT_EQ(version.description(), row.text);
    }
}

TEST(BundleVersion, ComparesComponentsAsNumbersThenBuilds) {
    struct Row {
        BundleVersion older;
        BundleVersion newer;
    };
    const Row table[] = {
        {v("1.9"), v("1.10")},
        {v("1.2", "9"), v("1.2", "10")},
        {v("1.2"), v("1.2", "9")},
        {v("1.2", "500"), v("1.3")},
        // A build of -3 is smaller than an absent one, which counts as -1.
        {v("1.2", "-3"), v("1.2")},
        {v("1.2.9", "900"), v("1.3")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.older.text + " < " + row.newer.text);
        EXPECT_LT(row.older, row.newer);
        EXPECT_GT(row.newer, row.older);
        EXPECT_LE(row.older, row.newer);
        EXPECT_FALSE(row.older == row.newer);
    }
}

TEST(BundleVersion, EqualWhenNeitherIsSmaller) {
    EXPECT_EQ(v("1.2", "5"), v("1.2.0", "5"));
    EXPECT_NE(v("1.2", "5").text, v("1.2.0", "5").text);
    EXPECT_EQ(v("1.0a"), v("1.0b"));
    EXPECT_EQ(v("..."), v("0"));
    EXPECT_EQ(v("..."), v("0.0"));
    EXPECT_EQ(v("...", "4"), v("0.0", "4"));
    EXPECT_EQ(v("1.2", "-1"), v("1.2"));
    EXPECT_GE(v("1.2"), v("1.2.0"));
    EXPECT_LE(v("1.2"), v("1.2.0"));
}

TEST(BundleVersion, PartsTextLeavesTheBuildOut) {
    EXPECT_EQ(v("1.4.0", "57").partsText(), "1.4.0");
    EXPECT_EQ(v("2.0-beta").partsText(), "2.0");
    EXPECT_EQ(v("...").partsText(), "");
}

}  // namespace
}  // namespace ulv::marrowick
