// Every form in which the app shows or speaks keys, for every set of the four modifiers: a person
// reads Ctrl, Alt, Shift and Super, never another system's symbols or names.
#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Keys/SuiteKeysFinding.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Ui/Tour/KeyCapsView.h"
#include "CommonKit/Ui/Recorders/RecorderTexts.h"
#include "FeaturesSharedKit/Keys/GestureClashes.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "ShadingCore/Feature/ShadingTexts.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {
namespace {

using SuiteKeys::Entry;
using SuiteKeys::Keys;
using SuiteKeys::Kind;

constexpr std::array<std::string_view, 4> otherSymbols{"\u2303", "\u2325", "\u21E7", "\u2318"};
constexpr std::array<std::string_view, 3> otherNames{"Control", "Option", "Command"};

// The texts shown and spoken for one modifier set, each with where it came from.
struct Shown {
    std::vector<std::pair<std::string, std::string>> texts;
    void add(std::string from, std::string text) { texts.emplace_back(std::move(from), std::move(text)); }
};

Shown everyFormOf(int mods) {
    Shown out;
    const Keys held(mods);
    const Keys withKey(mods, 40, "K");
    const Keys unlabelled(mods, 40);
    for (const Keys& keys : {held, withKey, unlabelled}) {
        out.add("display", keys.display());
        for (Kind kind : SuiteKeys::allKinds) {
            out.add("shortcutTitle", RecorderTexts::shortcutTitle(kind, keys));
            out.add("spokenKeys", RecorderTexts::spokenKeys(kind, keys));
        }
        for (bool names : {true, false}) {
            out.add("heldTitle", RecorderTexts::heldTitle(keys.modifiers, names, ""));
            out.add("heldTitle click", RecorderTexts::heldTitle(keys.modifiers, names, " + click"));
            out.add("eitherTitle", RecorderTexts::eitherTitle(keys, names, " + click"));
            out.add("heldPrompt", RecorderTexts::heldPrompt(mods, names, " + click").title);
        }
        for (bool click : {true, false}) out.add("spokenEither", RecorderTexts::spokenEither(click, keys));
        const auto setting = RecorderTexts::setting(keys, RecorderTexts::spokenKeys(Kind::shortcut, keys));
        out.add("setting", setting.title);
        out.add("setting spoken", setting.spoken);
        out.add("refusal", ShortcutRule::refusal(keys).value_or(""));
        out.add("caution", ShortcutRule::caution(keys).value_or(""));
    }
    for (const auto& prompt : {RecorderTexts::shortcutPrompt(mods), RecorderTexts::eitherPrompt(mods),
                               RecorderTexts::heldPrompt(mods, true, "")}) {
        out.add("prompt", prompt.title);
        out.add("prompt spoken", prompt.spoken);
    }

    // Two apps' entries of every kind against each other, and against a shortcut the desktop takes.
    const std::vector<Entry> entries{
        Entry("app.one", "held", Kind::held, mods, std::nullopt, std::nullopt, "peek", true, true),
        Entry("app.one", "click", Kind::click, mods, std::nullopt, std::nullopt, "roll", true, true),
        Entry("app.one", "shortcut", Kind::shortcut, mods, 40, "K", "spin", true, true),
        Entry("app.two", "held", Kind::held, mods, std::nullopt, std::nullopt, "lift", true, true),
        Entry("app.two", "click", Kind::click, mods, std::nullopt, std::nullopt, "drop", true, true),
        Entry("app.two", "shortcut", Kind::shortcut, mods, 40, "K", "turn", true, true),
        Entry("app.two", "wider", Kind::held, mods | SuiteKeys::shift, std::nullopt, std::nullopt, "wide", true, true),
    };
    for (const Entry& entry : entries) {
        out.add("entry", entry.display());
        out.add("warning", SuiteKeys::warning(entry, entries, {SuiteKeys::SystemShortcut{mods, 40}}, std::nullopt).value_or(""));
    }
    for (const auto& finding : SuiteKeys::findings(entries, std::nullopt)) {
        out.add("finding", finding.firstWarning);
        out.add("finding", finding.secondWarning);
    }

    // The gestures' clash texts.
    const KeyGesture a{"Test", "A"}, b{"Test", "B"}, c{"Test", "C"};
    const auto label = [](std::string name) { return [name] { return name; }; };
    const std::vector<GestureClashes::Row> rows{{a, mods, true, label("A")}, {b, mods, true, label("B")},
                                                {c, mods | SuiteKeys::shift, true, label("C")}};
    const std::vector<GestureClashes::Pair> pairs{{a, b}};
    for (const auto& finding : GestureClashes::findings(rows, pairs)) out.add("gesture finding", finding.keys);
    out.add("gesture problem", GestureClashes::problem(mods, c, rows, pairs).value_or(""));
    out.add("key names", KeyNames::shown(ModifierFlags::fromSuiteKeys(mods), "K"));

    // The status menu and the tour, with every trigger on these keys.
    const std::uint64_t flags = EventFlags::fromSuiteKeys(mods);
    TriggerKeys trigger;
    trigger.clickModifiers = flags;
    trigger.hotKey = {49, flags, "Space"};
    trigger.allKey = {0, flags, "A"};
    ShadingSwitches switches;
    for (const auto& line : ShadingTexts::menu(switches, trigger, true, false, 2)) out.add("menu", line.title);
    out.add("tour", ShadingTexts::rollUpForTour(switches, trigger).value_or(""));
    trigger.clickShortcut = withKey;
    out.add("tour with a shortcut", ShadingTexts::rollUpForTour(switches, trigger).value_or(""));
    switches.shadeOnTitleBarClick = false;
    out.add("tour without a click", ShadingTexts::rollUpForTour(switches, trigger).value_or(""));

    // The tour card's key caps.
    KeyCapsView caps(mods, Qt::gray);
    for (const KeyCap* cap : caps.caps()) out.add("key cap", cap->name().toStdString());
    out.add("key caps spoken", caps.accessibleName().toStdString());
    return out;
}

TEST(ShownKeys, EveryFormOfEveryModifierSetReadsTheDesktopsNames) {
    test::ensureApplication();
    for (int mods = 0; mods <= SuiteKeys::modifiers; ++mods) {
        SCOPED_TRACE("modifiers " + std::to_string(mods));
        const Shown shown = everyFormOf(mods);
        for (const auto& [from, text] : shown.texts) {
            for (std::string_view symbol : otherSymbols)
                EXPECT_EQ(text.find(symbol), std::string::npos) << from << ": " << text;
            for (std::string_view name : otherNames)
                EXPECT_EQ(text.find(name), std::string::npos) << from << ": " << text;
        }
        // The one function writes each set as the desktop does, and every key form is built on it.
        const std::string written = SuiteKeys::shown(mods);
        for (const auto& row : SuiteKeys::modifierTable)
            EXPECT_EQ(written.find(row.name) != std::string::npos, (mods & row.bit) != 0) << written;
        EXPECT_EQ(Keys(mods, 40, "K").display(), written.empty() ? "K" : written + "+K");
        EXPECT_EQ(SuiteKeys::shown(mods, "click"), written.empty() ? "click" : written + "+click");
    }
}

}  // namespace
}  // namespace ulv
