// What a key recorder shows and speaks: the title of the keys set, the prompt while recording and the
// spoken form of a key combination, for each of the three recorders.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"

#include <string>
#include <string_view>

namespace ulv::RecorderTexts {

// A button title and the words a screen reader says for it.
struct Titles {
    std::string title;
    std::string spoken;

    friend bool operator==(const Titles&, const Titles&) = default;
};

inline constexpr std::string_view noKeys = "no key combination set";

// The shortcut recorder's title of keys: the display text, or an invitation for a shortcut not set.
std::string shortcutTitle(SuiteKeys::Kind kind, const SuiteKeys::Keys& keys);
// The held-keys recorder's title of a modifier set: its names as the desktop writes them ("Ctrl+Shift"),
// then the suffix, a " + click" joined as one more key ("Ctrl+Shift+click").
std::string heldTitle(int modifiers, bool showsNames, std::string_view suffix);
// The either recorder's title: a held set as the held-keys recorder shows it, a shortcut by its display.
std::string eitherTitle(const SuiteKeys::Keys& keys, bool showsNames, std::string_view suffix);

// The prompts while recording, for the modifier keys down now.
Titles shortcutPrompt(int down);
Titles heldPrompt(int down, bool showsNames, std::string_view suffix);
Titles eitherPrompt(int down);

// What a screen reader says for keys of a kind: "hold …", "hold … and click" or "press …".
std::string spokenKeys(SuiteKeys::Kind kind, const SuiteKeys::Keys& keys);
// The either recorder's: a held set is held and a shortcut pressed, whatever its kind, and a click
// gesture adds " and click" to both.
std::string spokenEither(bool click, const SuiteKeys::Keys& keys);

// While the owner is asked to take `keys`, spoken as `spokenKeys`.
Titles setting(const SuiteKeys::Keys& keys, std::string_view spokenKeys);

// The accessibility label: the recorder's name, a comma and the spoken text; the spoken text alone
// without a name.
std::string accessibilityLabel(std::string_view name, std::string_view spoken);

}  // namespace ulv::RecorderTexts
