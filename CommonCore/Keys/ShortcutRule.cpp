// The rules that refuse or caution a key combination offered as a shortcut.
#include "CommonCore/Keys/ShortcutRule.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ulv::ShortcutRule {

namespace {

// F1 to F20: usable without modifiers, since no app types with them.
constexpr std::array<std::int64_t, 20> functionKeys{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                                    103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

// A, Z, X, C, V, Q, W, Tab and Space: every app needs them with Command alone.
constexpr std::array<std::int64_t, 9> commandKeys{0, 6, 7, 8, 9, 12, 13, 48, 49};

template <std::size_t N>
bool holds(const std::array<std::int64_t, N>& set, std::int64_t keyCode) {
    return std::find(set.begin(), set.end(), keyCode) != set.end();
}

constexpr int typingGuards = SuiteKeys::control | SuiteKeys::option | SuiteKeys::command;

// "Super, Ctrl or Alt": the guards by the names the person reads everywhere else.
std::string anyGuard() {
    std::string out;
    int left = typingGuards;
    for (const auto& row : SuiteKeys::modifierTable) {
        if (!(left & row.bit)) continue;
        left &= ~row.bit;
        if (!out.empty()) out += left ? ", " : " or ";
        out += row.name;
    }
    return out;
}

}  // namespace

std::optional<std::string> refusal(const SuiteKeys::Keys& keys) {
    if (!keys.keyCode) return "Press a key along with " + anyGuard() + ".";
    auto keyCode = *keys.keyCode;
    if (keyCode < 0 || keyCode > 65535) return "Choose a keyboard key.";
    auto mods = keys.modifiers & SuiteKeys::modifiers;
    if ((mods & typingGuards) == 0 && !holds(functionKeys, keyCode))
        return "Add " + anyGuard() + " so you can still type this key.";
    if (mods == SuiteKeys::command && holds(commandKeys, keyCode))
        return "All apps need " + keys.display() + ". Choose another shortcut.";
    return std::nullopt;
}

bool isUsable(const SuiteKeys::Keys& keys) { return !refusal(keys); }

std::optional<std::string> caution(const SuiteKeys::Keys& keys) {
    if (refusal(keys) || !keys.keyCode || holds(functionKeys, *keys.keyCode)) return std::nullopt;
    auto mods = keys.modifiers & SuiteKeys::modifiers;
    int count = 0;
    for (int bit : {SuiteKeys::control, SuiteKeys::option, SuiteKeys::command})
        if (mods & bit) ++count;
    if ((mods & SuiteKeys::control) && (mods & SuiteKeys::shift)) ++count;
    if (count != 1) return std::nullopt;
    return "Using " + keys.display() + " here overrides its usual action in every app.";
}

}  // namespace ulv::ShortcutRule
