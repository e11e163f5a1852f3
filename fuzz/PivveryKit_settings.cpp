// Fuzzes the reading of Ostravel's settings from its user defaults: any property-list value under
// any key (a dictionary is the defaults themselves; any other value stands under every key).
// Whatever reads must lie within its bounds, and storing it must read back the same.
#include "PivveryKit/Settings/Settings.h"
#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Rules/Hex.h"
#include "PivveryCore/Rules/Limits.h"

#include "CommonCore/State/MemoryStore.h"
#include "SettingsDefaults.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

using namespace ulv;
using namespace ulv::pivvery;

namespace {

void within(double value, const Limit& limit) {
    if (!std::isfinite(value) || value < limit.lower || value > limit.upper) std::abort();
}

void stored(const Colour& colour) {
    for (double part : {colour.red, colour.green, colour.blue})
        if (!(part >= 0 && part <= 1)) std::abort();
    if (Hex::rounded(colour) != colour) std::abort();
}

bool same(const Settings& a, const Settings& b) {
    return a.enabled() == b.enabled() && a.highlightOn() == b.highlightOn() &&
           a.highlightStyle() == b.highlightStyle() && a.highlightSize() == b.highlightSize() &&
           a.highlightOpacity() == b.highlightOpacity() && a.ringThickness() == b.ringThickness() &&
           a.appearTime() == b.appearTime() && a.fadeTime() == b.fadeTime() && a.easing() == b.easing() &&
           a.highlightColour() == b.highlightColour() && a.hideWhenStill() == b.hideWhenStill() &&
           a.idleDelay() == b.idleDelay() && a.clicksOn() == b.clicksOn() &&
           a.leftClickColour() == b.leftClickColour() && a.rightClickColour() == b.rightClickColour();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value) return 0;
    MemoryStore defaults(fuzz::defaultsFrom(*value, Settings::keys()));
    const Settings read(defaults);

    within(read.highlightSize(), Limits::highlightSize);
    within(read.highlightOpacity(), Limits::highlightOpacity);
    within(read.ringThickness(), Limits::ringThickness);
    within(read.appearTime(), Limits::appearTime);
    within(read.fadeTime(), Limits::fadeTime);
    within(read.idleDelay(), Limits::idleDelay);
    stored(read.highlightColour());
    stored(read.leftClickColour());
    stored(read.rightClickColour());

    // Every value read, assigned and stored, is what the next start reads.
    MemoryStore fresh;
    Settings written(fresh);
    written.setEnabled(read.enabled());
    written.setHighlightOn(read.highlightOn());
    written.setHighlightStyle(read.highlightStyle());
    written.setHighlightSize(read.highlightSize());
    written.setHighlightOpacity(read.highlightOpacity());
    written.setRingThickness(read.ringThickness());
    written.setAppearTime(read.appearTime());
    written.setFadeTime(read.fadeTime());
    written.setEasing(read.easing());
    written.setHighlightColour(qColor(read.highlightColour()));
    written.setHideWhenStill(read.hideWhenStill());
    written.setIdleDelay(read.idleDelay());
    written.setClicksOn(read.clicksOn());
    written.setLeftClickColour(qColor(read.leftClickColour()));
    written.setRightClickColour(qColor(read.rightClickColour()));
    if (!same(written, read)) std::abort();
    if (fresh.values().size() != Settings::keys().size()) std::abort();
    if (!same(Settings(fresh), read)) std::abort();
    return 0;
}
