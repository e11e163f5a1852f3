// The titles carry the shortcut beside them: a one-character key as the menu's own key equivalent,
// a key named by a word spelt out after the title.
#include "ShadingCore/Feature/ShadingTexts.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Text/Graphemes.h"
#include "CommonCore/Text/UpperCase.h"

namespace ulv::ShadingTexts {

namespace {

constexpr std::string_view between = "    ";

std::string shown(std::uint64_t flags, std::optional<std::string_view> key = std::nullopt) {
    return SuiteKeys::shown(EventFlags::suiteKeys(flags), key);
}

std::string rolledUpCount(std::string title, std::size_t rolledUp) {
    return title + " (" + std::to_string(rolledUp) + ")";
}

}  // namespace

std::vector<MenuLine> menu(const ShadingSwitches& switches, const TriggerKeys& keys, bool active,
                           bool screenRecordingGranted, std::size_t rolledUp) {
    std::vector<MenuLine> lines;

    MenuLine front{MenuLine::Action::toggleFront, "Roll Up / Roll Down Active Window", std::nullopt, 0, active};
    if (switches.shortcutOn) {
        if (Graphemes::count(keys.hotKey.label) == 1) {
            front.keyEquivalent = firstLowerCased(keys.hotKey.label);
            front.keyModifiers = keys.hotKey.modifiers;
        } else {
            front.title += std::string(between) + shown(keys.hotKey.modifiers, keys.hotKey.label);
        }
    }
    lines.push_back(std::move(front));

    MenuLine all{MenuLine::Action::toggleAll, "Roll Up / Roll Down All Windows", std::nullopt, 0, active};
    if (switches.allShortcutOn) all.title += std::string(between) + shown(keys.allKey.modifiers, keys.allKey.label);
    lines.push_back(std::move(all));

    if (switches.matchTitleBarColour && !screenRecordingGranted)
        lines.push_back({MenuLine::Action::allowScreenRecording, "\u26A0\uFE0E Allow Color Matching\u2026", std::nullopt, 0, true});
    if (rolledUp > 0)
        lines.push_back({MenuLine::Action::unshadeAll, rolledUpCount("Roll Down All Windows", rolledUp), std::nullopt, 0, true});
    return lines;
}

std::string expandButton(std::size_t rolledUp) {
    if (rolledUp == 0) return "Roll Down All Windows";
    return rolledUpCount("Roll Down All Windows", rolledUp);
}

std::optional<std::string> rollUpForTour(const ShadingSwitches& switches, const TriggerKeys& keys) {
    const std::string target = switches.clickPlace == ClickPlace::anywhere ? "the window" : "the title bar";
    if (switches.shadeOnTitleBarClick) {
        if (!keys.clickShortcut) return shown(keys.clickModifiers, "click") + " " + target;
        return "Press " + keys.clickShortcut->display() + ", keep holding " +
               SuiteKeys::shown(keys.clickShortcut->modifiers) + " and click " + target;
    }
    if (switches.shortcutOn)
        return "Click the practice window, then press " + shown(keys.hotKey.modifiers, keys.hotKey.label);
    return std::nullopt;
}

}  // namespace ulv::ShadingTexts
