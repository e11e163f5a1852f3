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
    "enabled",       "highlightOn", "highlightStyle", "highlightSize",   "highlightOpacity",
    "ringThickness", "appearTime",  "fadeTime",       "easing",          "highlightColour",
    "hideWhenStill", "idleDelay",   "clicksOn",       "leftClickColour", "rightClickColour",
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
      highlightStyle_(
          highlightStyleFromRaw(defaults.string(text(Key::highlightStyle)).value_or("")).value_or(styleDefault)),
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

void Settings::setEnabled(bool value) { assignSwitch(enabled_, value, Key::enabled); }
void Settings::setHighlightOn(bool value) { assignSwitch(highlightOn_, value, Key::highlightOn); }
void Settings::setHideWhenStill(bool value) { assignSwitch(hideWhenStill_, value, Key::hideWhenStill); }
void Settings::setClicksOn(bool value) { assignSwitch(clicksOn_, value, Key::clicksOn); }

void Settings::setHighlightStyle(HighlightStyle value) {
    highlightStyle_ = value;
    store(Key::highlightStyle, Plist(rawValue(value)));
}

void Settings::setEasing(Easing value) {
    easing_ = value;
    store(Key::easing, Plist(rawValue(value)));
}

void Settings::setHighlightSize(double value) {
    assignNumber(highlightSize_, Limits::highlightSize, value, Key::highlightSize);
}
void Settings::setHighlightOpacity(double value) {
    assignNumber(highlightOpacity_, Limits::highlightOpacity, value, Key::highlightOpacity);
}
void Settings::setRingThickness(double value) {
    assignNumber(ringThickness_, Limits::ringThickness, value, Key::ringThickness);
}
void Settings::setAppearTime(double value) { assignNumber(appearTime_, Limits::appearTime, value, Key::appearTime); }
void Settings::setFadeTime(double value) { assignNumber(fadeTime_, Limits::fadeTime, value, Key::fadeTime); }
void Settings::setIdleDelay(double value) { assignNumber(idleDelay_, Limits::idleDelay, value, Key::idleDelay); }

void Settings::setHighlightColour(const QColor& value) { assignColour(highlightColour_, value, Key::highlightColour); }
void Settings::setLeftClickColour(const QColor& value) { assignColour(leftClickColour_, value, Key::leftClickColour); }
void Settings::setRightClickColour(const QColor& value) {
    assignColour(rightClickColour_, value, Key::rightClickColour);
}

void Settings::assignSwitch(bool& held, bool value, Key key) {
    held = value;
    store(key, Plist(value));
}

void Settings::assignNumber(double& held, const Limit& limit, double value, Key key) {
    held = limit.clamped(value);
    store(key, Plist(held));
}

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
