// The recorders' titles and spoken texts, built from the modifier names in their fixed order.
#include "CommonKit/Ui/Recorders/RecorderTexts.h"

namespace ulv::RecorderTexts {

namespace {

constexpr std::string_view ellipsis = "\u2026";

std::string namesSpoken(int modifiers) { return SuiteKeys::names(modifiers, " "); }

// "press" with the names and the key's label, leaving out whichever is empty.
std::string pressed(const SuiteKeys::Keys& keys) {
    std::string names = namesSpoken(keys.modifiers);
    std::string label = keys.label.value_or("");
    std::string text = "press";
    for (const std::string& part : {names, label})
        if (!part.empty()) text += " " + part;
    return text;
}

bool isEmpty(const SuiteKeys::Keys& keys) { return (keys.modifiers & SuiteKeys::modifiers) == 0 && !keys.keyCode; }

// The keys down so far, waiting for the rest: "Ctrl+Shift+…".
Titles downSoFar(int down) {
    return {SuiteKeys::shown(down, ellipsis), namesSpoken(down)};
}

// A suffix that goes on with the combination (" + click") joins it the way its keys are joined:
// "Ctrl+Shift+click". Any other suffix follows as it is written.
std::string withSuffix(std::string shown, std::string_view suffix) {
    constexpr std::string_view more = " + ";
    if (shown.empty() || !suffix.starts_with(more)) return shown + std::string(suffix);
    return shown + "+" + std::string(suffix.substr(more.size()));
}

}  // namespace

std::string shortcutTitle(SuiteKeys::Kind kind, const SuiteKeys::Keys& keys) {
    if (!keys.keyCode && kind == SuiteKeys::Kind::shortcut) return "Click to record" + std::string(ellipsis);
    return keys.display();
}

std::string heldTitle(int modifiers, bool showsNames, std::string_view suffix) {
    const int held = modifiers & SuiteKeys::modifiers;
    if (held == 0) return "None" + std::string(suffix);
    // The keys are written with their names already, so `showsNames` adds nothing a second time.
    (void)showsNames;
    return withSuffix(SuiteKeys::shown(held), suffix);
}

std::string eitherTitle(const SuiteKeys::Keys& keys, bool showsNames, std::string_view suffix) {
    if (!keys.keyCode) return heldTitle(keys.modifiers, showsNames, suffix);
    return withSuffix(keys.display(), suffix);
}

Titles shortcutPrompt(int down) {
    if ((down & SuiteKeys::modifiers) == 0) {
        std::string prompt = "Press the new shortcut" + std::string(ellipsis);
        return {prompt, prompt};
    }
    return downSoFar(down & SuiteKeys::modifiers);
}

Titles heldPrompt(int down, bool showsNames, std::string_view suffix) {
    down &= SuiteKeys::modifiers;
    if (down == 0) {
        std::string prompt = "Hold the keys, then release" + std::string(ellipsis);
        return {prompt, prompt};
    }
    return {heldTitle(down, showsNames, suffix), namesSpoken(down)};
}

Titles eitherPrompt(int down) {
    if ((down & SuiteKeys::modifiers) == 0) {
        std::string prompt = "Hold keys, or press a shortcut" + std::string(ellipsis);
        return {prompt, prompt};
    }
    return downSoFar(down & SuiteKeys::modifiers);
}

std::string spokenKeys(SuiteKeys::Kind kind, const SuiteKeys::Keys& keys) {
    if (isEmpty(keys)) return std::string(noKeys);
    switch (kind) {
        case SuiteKeys::Kind::held:
            return "hold " + namesSpoken(keys.modifiers);
        case SuiteKeys::Kind::click:
            return "hold " + namesSpoken(keys.modifiers) + " and click";
        case SuiteKeys::Kind::shortcut:
            break;
    }
    return pressed(keys);
}

std::string spokenEither(bool click, const SuiteKeys::Keys& keys) {
    if (isEmpty(keys)) return std::string(noKeys);
    std::string text = keys.keyCode ? pressed(keys) : "hold " + namesSpoken(keys.modifiers);
    return click ? text + " and click" : text;
}

Titles setting(const SuiteKeys::Keys& keys, std::string_view spokenKeys) {
    return {keys.display() + "  Setting" + std::string(ellipsis), "Setting " + std::string(spokenKeys)};
}

std::string accessibilityLabel(std::string_view name, std::string_view spoken) {
    if (name.empty()) return std::string(spoken);
    return std::string(name) + ", " + std::string(spoken);
}

}  // namespace ulv::RecorderTexts
