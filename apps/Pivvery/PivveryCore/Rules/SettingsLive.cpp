// Greying out the controls that have no effect.
#include "PivveryCore/Rules/SettingsLive.h"

namespace ulv::pivvery::SettingsLive {

bool isLive(SettingsControl control, bool enabled, bool highlightOn, bool clicksOn, bool ring, bool hideWhenStill) {
    if (!enabled) return false;
    switch (control) {
        case SettingsControl::highlightSwitch:
        case SettingsControl::clicksSwitch: return true;
        case SettingsControl::thickness: return highlightOn && ring;
        case SettingsControl::idle: return highlightOn && hideWhenStill;
        case SettingsControl::clickColours: return clicksOn;
        // The fade-out time also shapes the fade of a highlight being switched off, so it does not
        // depend on the fade-when-still switch.
        case SettingsControl::style:
        case SettingsControl::size:
        case SettingsControl::strength:
        case SettingsControl::colour:
        case SettingsControl::appear:
        case SettingsControl::easing:
        case SettingsControl::fadeSwitch:
        case SettingsControl::fadeTime: return highlightOn;
    }
    return false;
}

}  // namespace ulv::pivvery::SettingsLive
