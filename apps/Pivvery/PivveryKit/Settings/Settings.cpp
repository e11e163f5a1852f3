// Reading the settings back with their defaults and bounds, and storing each assignment.
#include "PivveryKit/Settings/Settings.h"

#include "PivveryCore/Rules/Hex.h"
#include "PivveryCore/Rules/Limits.h"
#include "PivveryKit/Settings/SettingsColour.h"

#include "Platform/MainLoop/MainThread.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ulv::pivvery {

// In the order of `keys()`; each key's text is its name.
enum class Settings::Key {
    enabled,
    highlightOn,
    highlightStyle,
    highlightSize,
    highlightOpacity,
    ringThickness,
    appearTime,
    fadeTime,
    easing,
    highlightColour,
    hideWhenStill,
    idleDelay,
    clicksOn,
    leftClickColour,
    rightClickColour,
};

namespace {

constexpr std::array<std::string_view, 15> keyTexts{
    "enabled",     "highlightOn",     "highlightStyle", "highlightSize", "highlightOpacity",
    "ringThickness", "appearTime",    "fadeTime",       "easing",        "highlightColour",
    "hideWhenStill", "idleDelay",     "clicksOn",       "leftClickColour", "rightClickColour",
};

// The defaults of what has no limit to give one; every switch is on by default.
constexpr bool switchDefault = true;
constexpr HighlightStyle styleDefault = HighlightStyle::ring;
constexpr Easing easingDefault = Easing::easeOut;
constexpr std::string_view highlightColourDefault = "FFD60A";   // yellow
constexpr std::string_view leftClickColourDefault = "0A84FF";   // blue
constexpr std::string_view rightClickColourDefault = "FF453A";  // red

std::optional<double> number(const SettingsStore& defaults, std::string_view key) {
    const auto value = defaults.object(key);
    if (!value) return std::nullopt;
    return SettingsElement::fromPlist<double>(*value);
}

Colour colour(const SettingsStore& defaults, std::string_view key, std::string_view fallback) {
    if (auto read = Hex::components(defaults.string(key).value_or(""))) return *read;
    return *Hex::components(fallback);
}

}  // namespace

const std::array<std::string_view, 15>& Settings::keys() { return keyTexts; }

std::string_view Settings::text(Key key) { return keyTexts[static_cast<std::size_t>(key)]; }

Settings::Settings(SettingsStore& defaults)
    : defaults_(defaults),
      enabled_(defaults.boolean(text(Key::enabled), switchDefault)),
      highlightOn_(defaults.boolean(text(Key::highlightOn), switchDefault)),
      highlightStyle_(highlightStyleFromRaw(defaults.string(text(Key::highlightStyle)).value_or("")).value_or(styleDefault)),
      highlightSize_(Limits::highlightSize.clamped(number(defaults, text(Key::highlightSize)))),
      highlightOpacity_(Limits::highlightOpacity.clamped(number(defaults, text(Key::highlightOpacity)))),
      ringThickness_(Limits::ringThickness.clamped(number(defaults, text(Key::ringThickness)))),
      appearTime_(Limits::appearTime.clamped(number(defaults, text(Key::appearTime)))),
      fadeTime_(Limits::fadeTime.clamped(number(defaults, text(Key::fadeTime)))),
      easing_(easingFromRaw(defaults.string(text(Key::easing)).value_or("")).value_or(easingDefault)),
      highlightColour_(colour(defaults, text(Key::highlightColour), highlightColourDefault)),
      hideWhenStill_(defaults.boolean(text(Key::hideWhenStill), switchDefault)),
      idleDelay_(Limits::idleDelay.clamped(number(defaults, text(Key::idleDelay)))),
      clicksOn_(defaults.boolean(text(Key::clicksOn), switchDefault)),
      leftClickColour_(colour(defaults, text(Key::leftClickColour), leftClickColourDefault)),
      rightClickColour_(colour(defaults, text(Key::rightClickColour), rightClickColourDefault)) {}

void Settings::setEnabled(bool value) {
    enabled_ = value;
    store(Key::enabled, Plist(value));
}

void Settings::setHighlightOn(bool value) {
    highlightOn_ = value;
    store(Key::highlightOn, Plist(value));
}

void Settings::setHighlightStyle(HighlightStyle value) {
    highlightStyle_ = value;
    store(Key::highlightStyle, Plist(rawValue(value)));
}

void Settings::setHighlightSize(double value) {
    highlightSize_ = Limits::highlightSize.clamped(value);
    store(Key::highlightSize, Plist(highlightSize_));
}

void Settings::setHighlightOpacity(double value) {
    highlightOpacity_ = Limits::highlightOpacity.clamped(value);
    store(Key::highlightOpacity, Plist(highlightOpacity_));
}

void Settings::setRingThickness(double value) {
    ringThickness_ = Limits::ringThickness.clamped(value);
    store(Key::ringThickness, Plist(ringThickness_));
}

void Settings::setAppearTime(double value) {
    appearTime_ = Limits::appearTime.clamped(value);
    store(Key::appearTime, Plist(appearTime_));
}

void Settings::setFadeTime(double value) {
    fadeTime_ = Limits::fadeTime.clamped(value);
    store(Key::fadeTime, Plist(fadeTime_));
}

void Settings::setEasing(Easing value) {
    easing_ = value;
    store(Key::easing, Plist(rawValue(value)));
}

void Settings::setHideWhenStill(bool value) {
    hideWhenStill_ = value;
    store(Key::hideWhenStill, Plist(value));
}

void Settings::setIdleDelay(double value) {
    idleDelay_ = Limits::idleDelay.clamped(value);
    store(Key::idleDelay, Plist(idleDelay_));
}

void Settings::setClicksOn(bool value) {
    clicksOn_ = value;
    store(Key::clicksOn, Plist(value));
}

void Settings::setHighlightColour(const QColor& value) { assignColour(highlightColour_, value, Key::highlightColour); }
void Settings::setLeftClickColour(const QColor& value) { assignColour(leftClickColour_, value, Key::leftClickColour); }
void Settings::setRightClickColour(const QColor& value) { assignColour(rightClickColour_, value, Key::rightClickColour); }

void Settings::assignColour(Colour& held, const QColor& value, Key key) {
    if (auto taken = normalised(value)) held = *taken;
    store(key, Plist(Hex::text(held)));
}

void Settings::store(Key key, Plist value) {
    MainThread::assertOn();
    defaults_.set(std::move(value), text(key));
    if (onChange) onChange();
}

}  // namespace ulv::pivvery
