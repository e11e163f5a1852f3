// Texts that name another system's places read with this desktop's: each place of the table, at the
// start of a text or a sentence with a capital, and never a part of a longer word.
#include "CommonCore/Desktop/PlaceNames.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(PlaceNames, EveryPlaceIsNamedAsItIsHere) {
    struct Case {
        std::string_view text, here;
    };
    const Case cases[] = {
        {"Drag it to the Dock.", "Drag it to the taskbar."},
        {"The Dock keeps it.", "The taskbar keeps it."},
        {"Open System Settings, then turn it on in System Settings.",
         "Open the desktop's settings, then turn it on in the desktop's settings."},
        {"System Settings \u203A General", "The desktop's settings \u203A General"},
        {"Done. System Settings opens.", "Done. The desktop's settings opens."},
        {"Its icon stands in the menu bar.", "Its icon stands in the panel."},
        {"Show it in Finder", "Show it in the file manager"},
        {"Everyone on this Mac", "Everyone on this computer"},
        {"It stays on your Mac.", "It stays on your computer."},
        {"Docked windows and Finders stay", "Docked windows and Finders stay"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceNames::onThisDesktop(c.text), c.here) << c.text;
}

}  // namespace
}  // namespace ulv
