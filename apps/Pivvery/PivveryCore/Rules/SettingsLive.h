// The settings window's adjustable controls, and which of them has an effect under the switches.
#pragma once

#include <array>

namespace ulv::pivvery {

enum class SettingsControl {
    highlightSwitch,  // shows the highlight
    clicksSwitch,     // shows a ripple at each click
    style,
    size,
    thickness,        // the ring's line
    strength,         // the highlight's opacity
    colour,
    appear,           // the fade-in time
    easing,
    fadeSwitch,       // fades the highlight while the pointer is still
    idle,             // the wait before fading
    fadeTime,
    clickColours,     // both wells of the clicks
};

inline constexpr std::array<SettingsControl, 13> allSettingsControls{
    SettingsControl::highlightSwitch, SettingsControl::clicksSwitch, SettingsControl::style,
    SettingsControl::size,            SettingsControl::thickness,    SettingsControl::strength,
    SettingsControl::colour,          SettingsControl::appear,       SettingsControl::easing,
    SettingsControl::fadeSwitch,      SettingsControl::idle,         SettingsControl::fadeTime,
    SettingsControl::clickColours,
};

namespace SettingsLive {

// Whether the control is live rather than greyed out. `enabled` is the app switch, `ring` whether
// the current style is the ring; with the app off nothing is live, its own two switches included.
bool isLive(SettingsControl control, bool enabled, bool highlightOn, bool clicksOn, bool ring, bool hideWhenStill);

}  // namespace SettingsLive

}  // namespace ulv::pivvery
