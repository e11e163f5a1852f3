// What the roll-up feature's status-menu items, its settings page's button and the tour's roll-up
// step read, from its switches and keys.
#pragma once

#include "ShadingCore/Feature/ShadingSwitches.h"
#include "ShadingCore/Keys/TriggerKeys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

namespace ShadingTexts {

// One status-menu item.
struct MenuLine {
    enum class Action { toggleFront, toggleAll, allowScreenRecording, unshadeAll };

    Action action = Action::toggleFront;
    std::string title;
    // A key shown beside the title, lower-cased, with its modifiers as event flags.
    std::optional<std::string> keyEquivalent;
    std::uint64_t keyModifiers = 0;
    bool enabled = true;

    friend bool operator==(const MenuLine&, const MenuLine&) = default;
};

// The items the feature adds to the status menu, in order.
std::vector<MenuLine> menu(const ShadingSwitches& switches, const TriggerKeys& keys, bool active,
                           bool screenRecordingGranted, std::size_t rolledUp);

// The page's button that rolls every window down.
std::string expandButton(std::size_t rolledUp);

// The tour's instruction for rolling the practice window up; none when neither the click nor the
// active-window shortcut can do it.
std::optional<std::string> rollUpForTour(const ShadingSwitches& switches, const TriggerKeys& keys);

}  // namespace ShadingTexts
}  // namespace ulv
