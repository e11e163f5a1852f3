// The roll-up feature's stored switches and where a click counts, and the states derived from them
// and from the app's switch: what is live now.
#pragma once

#include "ShadingCore/Click/ClickPlace.h"
#include "Platform/PropertyList/Plist.h"

#include <functional>
#include <optional>
#include <string_view>

namespace ulv {

struct ShadingSwitches {
    // The stored keys, each under the feature's prefix.
    struct Key {
        static constexpr std::string_view enabled = "enabled";
        static constexpr std::string_view shadeOnTitleBarClick = "shadeOnTitleBarClick";
        static constexpr std::string_view shortcutOn = "shortcutOn";
        static constexpr std::string_view allShortcutOn = "allShortcutOn";
        static constexpr std::string_view matchTitleBarColour = "matchTitleBarColour";
        static constexpr std::string_view clickPlace = "clickPlace";
    };

    // Every switch is on until the user turns it off: a missing switch, or one of another type, is on.
    bool enabled = true;
    bool shadeOnTitleBarClick = true;
    bool shortcutOn = true;
    bool allShortcutOn = true;
    bool matchTitleBarColour = true;
    ClickPlace clickPlace = ClickPlace::titleBar;  // also for an unknown text

    using Read = std::function<std::optional<Plist>(std::string_view key)>;
    static ShadingSwitches load(const Read& read);

    friend bool operator==(const ShadingSwitches&, const ShadingSwitches&) = default;
};

// What follows from the switches while the app is switched on (not suspended) or off.
struct ShadingState {
    bool active = false;        // the feature is on and not standing down
    bool clickLive = false;     // a trigger click on a title bar rolls a window up
    bool shortcutLive = false;  // the active-window shortcut
    bool allLive = false;       // the all-windows shortcut

    static ShadingState of(const ShadingSwitches& switches, bool suspended);

    friend bool operator==(const ShadingState&, const ShadingState&) = default;
};

// The permission the feature lacks, as it reports it: "screen recording" while colours are to match
// without it.
std::optional<std::string_view> shadingMissingPermission(bool matchTitleBarColour, bool screenRecordingGranted);

// Whether the feature may take pictures of the screen: yes when it may; no when it wants to and may
// not; none when it does not want to.
std::optional<bool> shadingMayPictureTheScreen(bool matchTitleBarColour, bool screenRecordingGranted);

}  // namespace ulv
