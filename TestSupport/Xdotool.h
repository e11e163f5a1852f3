// Driving the desktop as a person would, through xdotool (the X server's test extension): keys,
// buttons and pointer moves, in xdotool's own words ("keydown shift+ctrl mousedown 1").
#pragma once

#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ulv {

// Fails the test when xdotool does. The words are xdotool's arguments as they stand, split at spaces
// (no shell reads them).
inline void xdotool(const std::string& words) {
    std::vector<std::string> command{"xdotool"};
    std::istringstream split(words);
    for (std::string word; split >> word;) command.push_back(word);
    ASSERT_EQ(test::ChildProcess::run(std::move(command), std::nullopt).exitCode(), 0) << words;
}

}  // namespace ulv
