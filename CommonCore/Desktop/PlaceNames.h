// The places and programs of the desktop as a person here knows them: a text shown to a person that
// names the taskbar, the panel or the desktop's settings by another system's words takes ours.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ulv::PlaceNames {

struct Place {
    std::string_view elsewhere;
    std::string_view here;
};

// Stored and exchanged names (a view mode "Dock", a record's "inDock") and log lines keep the first
// words; only what a person is shown goes through this table.
inline constexpr std::array<Place, 6> table{{
    {"the Dock", "the taskbar"},
    {"System Settings", "the desktop's settings"},
    {"the menu bar", "the panel"},
    {"Finder", "the file manager"},
    {"this Mac", "this computer"},
    {"your Mac", "your computer"},
}};

// The same places for texts composed here, named by what they are.
inline constexpr std::string_view taskbar = table[0].here;
inline constexpr std::string_view desktopSettings = table[1].here;
inline constexpr std::string_view panel = table[2].here;
inline constexpr std::string_view fileManager = table[3].here;
inline constexpr std::string_view thisComputer = table[4].here;
inline constexpr std::string_view yourComputer = table[5].here;

// `text` with every place of the table named as it is here; a place opening the text or a sentence
// opens with a capital, as the words it replaces did.
std::string onThisDesktop(std::string_view text);

}  // namespace ulv::PlaceNames
