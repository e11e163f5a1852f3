// What the UI kit's tests share: the application object, and the display options back at their
// defaults before and after each test.
#pragma once

#include "CommonKit/Ui/DisplayOptions.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

namespace ulv::test {

class UiTest : public testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        DisplayOptions::set({});
    }
    void TearDown() override { DisplayOptions::set({}); }
};

}  // namespace ulv::test
