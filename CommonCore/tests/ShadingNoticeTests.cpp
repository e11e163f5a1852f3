// Tests of the shading notice texts: the rolled-up windows, shade requests and took texts.
#include "CommonCore/Notices/ShadingNotice.h"

#include "CommonCore/Suite/Suite.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ulv {
namespace {

using ShadingNotice::Shaded;
using ShadingNotice::Took;
using ShadedList = std::vector<Shaded>;

TEST(ShadingNotice, NamesFollowTheShadingAppIdentifier) {
    const std::string app = Suite::fennic();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ShadingNotice::name(), app + ".shaded"},
        {ShadingNotice::ask(), app + ".shaded-ask"},
        {ShadingNotice::shade(), app + ".shade"},
        {ShadingNotice::took(), app + ".took"},
        {ShadingNotice::testName(), app + ".shaded.test"},
        {ShadingNotice::testAsk(), app + ".shaded-ask.test"},
        {ShadingNotice::testShade(), app + ".shade.test"},
        {ShadingNotice::testTook(), app + ".took.test"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
    EXPECT_EQ(ShadingNotice::expandButtonIdentifier, "fennic.strip.expand");
}

struct WriteCase {
    ShadedList shaded;
    bool takesRequests;
    std::string text;
};

TEST(ShadingNotice, WritesListsThatReadBackWithTheirRequestMarker) {
    const std::vector<WriteCase> cases = {
        {{}, false, "v1;"},
        {{}, true, "v1;asks;"},
        {{{5, 6}, {7, 8}}, true, "v1;asks;5:6,7:8"},
        {{{5, 6}, {7, 8}}, false, "v1;5:6,7:8"},
        {{{4294967295u, 0}}, false, "v1;4294967295:0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadingNotice::text(c.shaded, c.takesRequests), c.text);
        EXPECT_EQ(ShadingNotice::read(c.text), c.shaded) << c.text;
        EXPECT_EQ(ShadingNotice::takesRequests(c.text), c.takesRequests) << c.text;
    }
}

struct TakesCase {
    std::optional<std::string> text;
    bool takes;
};

TEST(ShadingNotice, TakesRequestsOnlyWithTheExactMarker) {
    const std::vector<TakesCase> cases = {
        {"v1;asks;", true},       {"v1;asks;5:6", true},   {"v1;x;asks;5:6", true},
        {"v01;asks;", true},      {"v1;5:6", false},       {"v2;asks;", false},
        {"v1;ASKS;", false},      {"v1;asks", false},      {"v1;asks ;", false},
        {"", false},              {std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingNotice::takesRequests(c.text), c.takes) << c.text.value_or("(absent)");
}

struct ReadCase {
    std::optional<std::string> text;
    std::optional<ShadedList> shaded;
};

TEST(ShadingNotice, ReadsListsSkippingEmptyPiecesAndDroppingDamagedItems) {
    const std::vector<ReadCase> cases = {
        {"v1;", ShadedList{}},
        {"v1;asks;", ShadedList{}},
        {"v1;5::6", ShadedList{{5, 6}}},
        {"v1;:5:6:", ShadedList{{5, 6}}},
        {"v1;5:6:7", ShadedList{}},
        {"v1;5", ShadedList{}},
        {"v1;5:x", ShadedList{}},
        {"v1;5:-6", ShadedList{}},
        {"v1;5:4294967296", ShadedList{}},
        {"v1;x;asks;5:6,bad,,7:8", ShadedList{{5, 6}, {7, 8}}},
        {"v2;5:6", std::nullopt},
        {"v1", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingNotice::read(c.text), c.shaded) << c.text.value_or("(absent)");
}

struct ShadeCase {
    std::optional<std::string> text;
    std::optional<std::uint32_t> window;
};

TEST(ShadingNotice, ReadsShadeRequestsIgnoringMarkers) {
    const std::vector<ShadeCase> cases = {
        {"v1;42", 42u},
        {"v1;asks;42", 42u},
        {"v1;0", std::nullopt},
        {"v1;", std::nullopt},
        {"v1;4x", std::nullopt},
        {"v1;-4", std::nullopt},
        {"v2;42", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingNotice::readShade(c.text), c.window) << c.text.value_or("(absent)");
    EXPECT_EQ(ShadingNotice::shadeText(42), "v1;42");
    EXPECT_EQ(ShadingNotice::readShade(ShadingNotice::shadeText(4294967295u)), 4294967295u);
}

struct TookCase {
    Took took;
    std::string text;
};

TEST(ShadingNotice, WritesTookTextsThatReadBack) {
    const std::vector<TookCase> cases = {
        {Took::key(12), "key:12"},
        {Took::key(-1), "key:-1"},
        {Took::parking(33), "parking:33"},
        {Took::press(), "press"},
        {Took::release(), "release"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.took.text(), c.text);
        EXPECT_EQ(Took::fromText(c.text), c.took) << c.text;
    }
}

struct TookReadCase {
    std::optional<std::string> text;
    std::optional<Took> took;
};

TEST(ShadingNotice, ReadsTookTextsStrictly) {
    const std::vector<TookReadCase> cases = {
        {"key::12", Took::key(12)},
        {":press:", Took::press()},
        {"parking:4294967295", Took::parking(4294967295u)},
        {"press:1", std::nullopt},
        {"key", std::nullopt},
        {"key:", std::nullopt},
        {"key:12:13", std::nullopt},
        {"key:x", std::nullopt},
        {"parking:-1", std::nullopt},
        {"parking:4294967296", std::nullopt},
        {"Press", std::nullopt},
        {"release:", Took::release()},
        {"v1;press", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Took::fromText(c.text), c.took) << c.text.value_or("(absent)");
}

TEST(ShadingNotice, TooksDifferByKindAndPayload) {
    EXPECT_NE(Took::key(12), Took::key(13));
    EXPECT_NE(Took::parking(12), Took::parking(13));
    EXPECT_NE(Took::key(12), Took::parking(12));
    EXPECT_NE(Took::press(), Took::release());
}

TEST(ShadingNotice, ShadedWindowsMatchInASetOnlyWhenBothNumbersAreEqual) {
    const std::unordered_set<Shaded> set = {{5, 6}};
    EXPECT_TRUE(set.contains(Shaded{5, 6}));
    for (const Shaded& other : {Shaded{6, 5}, Shaded{5, 7}, Shaded{4, 6}})
        EXPECT_FALSE(set.contains(other)) << other.window << ":" << other.strip;
}

} // namespace
} // namespace ulv
