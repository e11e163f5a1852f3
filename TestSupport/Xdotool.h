// Driving the desktop as a person would, through xdotool (the X server's test extension): keys,
// buttons and pointer moves, in xdotool's own words ("keydown shift+ctrl mousedown 1").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ulv {

// Fails the test when xdotool does.
inline void xdotool(const std::string& words) {
    ASSERT_EQ(std::system(("xdotool " + words).c_str()), 0) << words;
}

}  // namespace ulv
