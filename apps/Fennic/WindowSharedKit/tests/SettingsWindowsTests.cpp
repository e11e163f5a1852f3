// Which windows count as a suite settings window or a strip.
#include "WindowSharedKit/Target/SettingsWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace ulv {
namespace {

TEST(SettingsWindows, byBundleAndIdentifier) {
    struct Case {
        std::optional<std::string_view> bundle;
        std::optional<std::string_view> identifier;
        bool settings;
        bool strip;
    };
    const Case cases[] = {
        {"com.quembly.orrelan", "suite.settings", true, false},
        {"com.quembly.orrelan.dev", "suite.settings", true, false},
        {"com.quembly.orrelan", "something.else", false, false},
        {"com.quembly.orrelan", std::nullopt, false, false},
        {"com.quembly.marrowick", "anything", true, false},
        {"com.quembly.marrowick.dev.test", std::nullopt, true, false},
        {"com.quembly.marrowick", "suite.tour.practice", false, false},
        {"com.quembly.orrelan", "suite.tour.practice", false, false},
        {"org.example.notes", "suite.settings", false, false},
        {std::nullopt, "suite.settings", false, false},
        {"com.quembly.fennic", "suite.strip", false, true},
        {"com.quembly.fennic.dev", "suite.strip", false, true},
        {"com.quembly.fennic.dev.test", "suite.strip", false, true},
        {"com.quembly.gorrish", "suite.strip", false, false},
        {"com.quembly.fennic", "suite.settings", true, false},
        {"org.example.fennic", "suite.strip", false, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.bundle.value_or("(none)")) + " " + std::string(c.identifier.value_or("(none)"));
        EXPECT_EQ(SettingsWindows::isSettings(c.bundle, c.identifier), c.settings) << name;
        EXPECT_EQ(SettingsWindows::isStrip(c.bundle, c.identifier), c.strip) << name;
    }
}

TEST(SettingsWindows, noWindowIsNeitherAndAProcessWithoutABundleIsNeither) {
    EXPECT_FALSE(SettingsWindows::isSettings(::getpid(), std::nullopt));
    EXPECT_FALSE(SettingsWindows::isStrip(::getpid(), std::nullopt));
    // This test program runs from no bundle.
    EXPECT_FALSE(SettingsWindows::isSettings(::getpid(), AXUIElement::window(::getpid(), 1)));
}

}  // namespace
}  // namespace ulv
