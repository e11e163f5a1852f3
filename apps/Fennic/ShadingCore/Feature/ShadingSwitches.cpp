// Reading the switches with every one on by default, and what is live.
#include "ShadingCore/Feature/ShadingSwitches.h"

namespace ulv {

namespace {

bool switchOn(const ShadingSwitches::Read& read, std::string_view key) {
    const auto value = read(key);
    const bool* on = value ? value->asBoolean() : nullptr;
    return on ? *on : true;
}

}  // namespace

ShadingSwitches ShadingSwitches::load(const Read& read) {
    ShadingSwitches switches;
    switches.enabled = switchOn(read, Key::enabled);
    switches.shadeOnTitleBarClick = switchOn(read, Key::shadeOnTitleBarClick);
    switches.shortcutOn = switchOn(read, Key::shortcutOn);
    switches.allShortcutOn = switchOn(read, Key::allShortcutOn);
    switches.matchTitleBarColour = switchOn(read, Key::matchTitleBarColour);
    const auto place = read(Key::clickPlace);
    const std::string* text = place ? place->asText() : nullptr;
    switches.clickPlace = (text ? clickPlaceFromRaw(*text) : std::nullopt).value_or(ClickPlace::titleBar);
    return switches;
}

ShadingState ShadingState::of(const ShadingSwitches& switches, bool suspended) {
    ShadingState state;
    state.active = switches.enabled && !suspended;
    state.clickLive = state.active && switches.shadeOnTitleBarClick;
    state.shortcutLive = state.active && switches.shortcutOn;
    state.allLive = state.active && switches.allShortcutOn;
    return state;
}

std::optional<std::string_view> shadingMissingPermission(bool matchTitleBarColour, bool screenRecordingGranted) {
    if (matchTitleBarColour && !screenRecordingGranted) return "screen recording";
    return std::nullopt;
}

std::optional<bool> shadingMayPictureTheScreen(bool matchTitleBarColour, bool screenRecordingGranted) {
    if (screenRecordingGranted) return true;
    if (matchTitleBarColour) return false;
    return std::nullopt;
}

}  // namespace ulv
