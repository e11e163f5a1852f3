// Ostravel's settings window on a private desktop, as a person sees it: its picture goes to
// test-output, and the size slider dragged there bounds the line's slider.
#include "PivveryKit/Settings/SettingsWindow.h"

#include "CommonCore/State/MemoryStore.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ulv::pivvery {
namespace {

namespace fs = std::filesystem;

TEST(SettingsWindowDesktop, ShowsEverySettingAndLeavesItsPictureInTestOutput) {
    test::ensureApplication();
    MemoryStore store;
    Settings settings(store);
    SettingsWindowController controller(settings);
    controller.show();
    ASSERT_TRUE(test::runUntil([&] { return controller.window()->isVisible() && controller.window()->isActiveWindow(); }));
    auto* size = dynamic_cast<ValueSlider*>(controller.control(SettingsControl::size));
    size->drag(40);
    EXPECT_LE(dynamic_cast<ValueSlider*>(controller.control(SettingsControl::thickness))->upper(), 10);
    test::runUntil([] { return false; }, 0.3);
    const fs::path folder = fs::path(ULV_BINARY_DIR) / "test-output" / "PivveryKit";
    fs::create_directories(folder);
    const fs::path picture = folder / "ostravel-settings.png";
    ASSERT_TRUE(controller.window()->grab().save(QString::fromStdString(picture.string())));
    EXPECT_GT(fs::file_size(picture), 0u);
}

}  // namespace
}  // namespace ulv::pivvery
