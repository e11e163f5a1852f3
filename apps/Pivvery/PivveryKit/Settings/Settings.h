// Ostravel's fifteen settings, kept in the app's user defaults: read once when made, held for the
// run, and written back under their keys the moment each is assigned.
#pragma once

#include "PivveryCore/Rules/Colour.h"
#include "PivveryCore/Rules/Easing.h"
#include "PivveryCore/Rules/HighlightStyle.h"
#include "PivveryCore/Rules/Limits.h"

#include "CommonCore/State/SettingsStore.h"

#include <QColor>

#include <array>
#include <functional>
#include <string_view>

namespace ulv::pivvery {

// Main thread only; shared by reference between the controller, the overlays and the settings
// window. Every number lies within its limit (`Limits`) and every colour is opaque sRGB in whole
// steps of 1/255, also when read back from values that were not. Values bounded or replaced at
// reading are not written back until they are next assigned.
class Settings {
public:
    // `defaults` outlives the object. The same user defaults hold other parts' keys, which this
    // neither reads nor writes.
    explicit Settings(SettingsStore& defaults);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Called after every assignment, also one that leaves the value as it was; set by the
    // controller when it starts, so earlier assignments are stored but reported to nobody.
    std::function<void()> onChange;

    SettingsStore& defaults() const { return defaults_; }

    // The stored keys, in the order they are read.
    static const std::array<std::string_view, 15>& keys();

    bool enabled() const { return enabled_; }  // the app's on switch
    bool highlightOn() const { return highlightOn_; }
    HighlightStyle highlightStyle() const { return highlightStyle_; }
    double highlightSize() const { return highlightSize_; }        // points, the diameter
    double highlightOpacity() const { return highlightOpacity_; }  // while shown
    double ringThickness() const { return ringThickness_; }        // points
    double appearTime() const { return appearTime_; }              // seconds of fading in
    double fadeTime() const { return fadeTime_; }                  // seconds of fading out
    Easing easing() const { return easing_; }
    const Colour& highlightColour() const { return highlightColour_; }
    bool hideWhenStill() const { return hideWhenStill_; }          // fade while the pointer rests
    double idleDelay() const { return idleDelay_; }                // seconds of rest before fading
    bool clicksOn() const { return clicksOn_; }
    const Colour& leftClickColour() const { return leftClickColour_; }
    const Colour& rightClickColour() const { return rightClickColour_; }  // every other button

    // Each stores at once and then calls `onChange`. Numbers are bounded by their limits (one that
    // is not finite takes the standard value).
    void setEnabled(bool value);
    void setHighlightOn(bool value);
    void setHighlightStyle(HighlightStyle value);
    void setHighlightSize(double value);
    void setHighlightOpacity(double value);
    void setRingThickness(double value);
    void setAppearTime(double value);
    void setFadeTime(double value);
    void setEasing(Easing value);
    void setHideWhenStill(bool value);
    void setIdleDelay(double value);
    void setClicksOn(bool value);
    // A colour is held opaque and rounded to its stored text; an invalid one is refused, keeping
    // the colour held before (which is stored again, as every assignment stores).
    void setHighlightColour(const QColor& value);
    void setLeftClickColour(const QColor& value);
    void setRightClickColour(const QColor& value);

private:
    enum class Key;
    static std::string_view text(Key key);

    // Writes the value under the key, then tells the owner.
    void store(Key key, Plist value);
    void assignSwitch(bool& held, bool value, Key key);
    void assignNumber(double& held, const Limit& limit, double value, Key key);
    void assignColour(Colour& held, const QColor& value, Key key);

    SettingsStore& defaults_;
    bool enabled_;
    bool highlightOn_;
    HighlightStyle highlightStyle_;
    double highlightSize_;
    double highlightOpacity_;
    double ringThickness_;
    double appearTime_;
    double fadeTime_;
    Easing easing_;
    Colour highlightColour_;
    bool hideWhenStill_;
    double idleDelay_;
    bool clicksOn_;
    Colour leftClickColour_;
    Colour rightClickColour_;
};

}  // namespace ulv::pivvery
