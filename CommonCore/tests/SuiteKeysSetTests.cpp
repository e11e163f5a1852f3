// Set-keys requests: what is refused and why, and the changed entry handed to the app.
#include "CommonCore/Keys/SuiteKeysSet.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using SuiteKeys::Entry;
using SuiteKeys::Kind;
using Dict = Plist::Dictionary;

const std::string app = "com.quembly.fennic.dev";

Entry entry(std::string id, Kind kind, std::optional<std::int64_t> keyCode = std::nullopt, bool either = false,
            bool changeable = true) {
    Entry e(app, std::move(id), kind, 3, keyCode, keyCode ? std::optional<std::string>("R") : std::nullopt, "roll up",
            changeable, true, "busy");
    e.either = either;
    return e;
}

const std::vector<Entry> keys{
    entry("rollUp", Kind::shortcut, 15),
    entry("rollUp", Kind::held),  // shares the id: only the first is changed
    entry("hold", Kind::held),
    entry("click", Kind::click),
    entry("eitherHeld", Kind::held, std::nullopt, true),
    entry("eitherShortcut", Kind::shortcut, 15, true),
    entry("combined", Kind::held, std::nullopt, false, false),
};

struct SetCase {
    const char* name;
    Dict request;
    std::optional<std::string> refusal;
    std::optional<Entry> changed;
};

Entry changed(Entry e, Kind kind, int modifiers, std::optional<std::int64_t> keyCode, std::optional<std::string> label) {
    e.kind = kind;
    e.modifiers = modifiers;
    e.keyCode = keyCode;
    e.label = std::move(label);
    return e;
}

class SuiteKeysSet : public testing::TestWithParam<SetCase> {};

TEST_P(SuiteKeysSet, RefusesOrHandsTheChangedEntryToTheApp) {
    std::optional<Entry> handed;
    int calls = 0;
    auto answer = SuiteKeys::set(GetParam().request, keys, [&](const Entry& e) {
        ++calls;
        handed = e;
        return std::nullopt;
    });
    EXPECT_EQ(answer, GetParam().refusal);
    EXPECT_EQ(handed, GetParam().changed);
    EXPECT_LE(calls, 1);
}

const char* unreadable = "Couldn't read the request.";

INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteKeysSet,
    testing::Values(
        SetCase{"noModifiers", {{"id", "rollUp"}, {"keyCode", 1}}, unreadable, std::nullopt},
        SetCase{"modifiersAsText", {{"id", "rollUp"}, {"modifiers", "3"}, {"keyCode", 1}}, unreadable, std::nullopt},
        SetCase{"noId", {{"modifiers", 3}}, unreadable, std::nullopt},
        SetCase{"unknownId", {{"id", "spin"}, {"modifiers", 3}}, "This app has no shortcut named spin.", std::nullopt},
        SetCase{"notChangeable", {{"id", "combined"}, {"modifiers", 3}},
                "These keys combine two other sets. To change the combination, edit either set.", std::nullopt},
        SetCase{"shortcutWithoutKey", {{"id", "rollUp"}, {"modifiers", 3}},
                "Couldn't set the shortcut. The request is missing a key.", std::nullopt},
        SetCase{"keyCodeAsText", {{"id", "rollUp"}, {"modifiers", 3}, {"keyCode", "12"}},
                "Couldn't set the shortcut. The request is missing a key.", std::nullopt},
        SetCase{"sharedIdChangesTheFirst", {{"id", "rollUp"}, {"modifiers", 9}, {"keyCode", 12}, {"label", "Q"}},
                std::nullopt, changed(keys[0], Kind::shortcut, 9, 12, "Q")},
        SetCase{"noLabelGivesNone", {{"id", "rollUp"}, {"modifiers", 9}, {"keyCode", 40}}, std::nullopt,
                changed(keys[0], Kind::shortcut, 9, 40, std::nullopt)},
        SetCase{"labelCutToTwelveCharacters",
                {{"id", "rollUp"}, {"modifiers", 9}, {"keyCode", 40}, {"label", "abcdefghijklmnopqrst"}}, std::nullopt,
                changed(keys[0], Kind::shortcut, 9, 40, "abcdefghijkl")},
        SetCase{"modifiersKeepFourBits", {{"id", "rollUp"}, {"modifiers", 31}, {"keyCode", 1}}, std::nullopt,
                changed(keys[0], Kind::shortcut, 15, 1, std::nullopt)},
        SetCase{"heldStaysHeldWithoutKey", {{"id", "hold"}, {"modifiers", 6}, {"keyCode", 12}, {"label", "Q"}},
                std::nullopt, changed(keys[2], Kind::held, 6, std::nullopt, std::nullopt)},
        SetCase{"clickStaysClick", {{"id", "click"}, {"modifiers", 8}}, std::nullopt,
                changed(keys[3], Kind::click, 8, std::nullopt, std::nullopt)},
        SetCase{"eitherHeldBecomesShortcut", {{"id", "eitherHeld"}, {"modifiers", 2}, {"keyCode", 7}, {"label", "X"}},
                std::nullopt, changed(keys[4], Kind::shortcut, 2, 7, "X")},
        SetCase{"eitherShortcutBecomesHeld", {{"id", "eitherShortcut"}, {"modifiers", 2}, {"label", "X"}},
                std::nullopt, changed(keys[5], Kind::held, 2, std::nullopt, std::nullopt)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuiteKeysSetAnswer, TheAppsOwnRefusalIsTheAnswer) {
    auto answer = SuiteKeys::set({{"id", "hold"}, {"modifiers", 1}}, keys,
                                 [](const Entry&) { return std::optional<std::string>("Taken by the wheel."); });
    EXPECT_EQ(answer, "Taken by the wheel.");
}

TEST(SuiteKeysSetAnswer, AShortcutSetWithoutLabelShowsItsKeyCode) {
    std::optional<Entry> handed;
    SuiteKeys::set({{"id", "rollUp"}, {"modifiers", 1}, {"keyCode", 40}}, keys, [&](const Entry& e) {
        handed = e;
        return std::nullopt;
    });
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->display(), "Ctrl+Key 40");
}

}  // namespace
}  // namespace ulv
