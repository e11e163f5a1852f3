// The size of a window as its window manager decorates it, read through the tests' own X client
// (header-only, like TestSupport/ListedWindows.h: it asks nothing of CommonCore but the type), so
// that a test expects whatever decoration the desktop's window manager draws.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ulv::test {

// The window's frame with its border; a failure of the test when the window is gone.
inline Size frameSizeOf(std::uint32_t window) {
    const auto size = XClient().frameSize(window);
    EXPECT_TRUE(size) << "no frame for the window " << window;
    return size ? Size{double(size->first), double(size->second)} : Size{};
}

}  // namespace ulv::test
