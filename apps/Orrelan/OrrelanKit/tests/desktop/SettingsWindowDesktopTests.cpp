// Quistel's settings window on a private desktop, as a person sees it on the screen: the refused
// shortcut's note stands out in orange under the recorder and goes once the shortcut is taken, and an
// icons-only app's row shows its entry's icon beside its name. Each picture goes to test-output.
#include "OrrelanKit/Settings/SettingsWindow.h"

#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Ui/Look.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace ulv::orrelan {
namespace {

// The part of a picture of the whole screen that a widget covers.
QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// How many pixels of the area are near the colour (each channel within 40).
int near(const QImage& screen, const QRect& area, const QColor& colour) {
    int count = 0;
    const QRect within = area.intersected(screen.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// How many distinct colours the area shows: a blank area shows one or two.
int colours(const QImage& screen, const QRect& area) {
    std::set<QRgb> seen;
    const QRect within = area.intersected(screen.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) seen.insert(screen.pixel(x, y));
    return static_cast<int>(seen.size());
}

struct SettingsOnScreen : ::testing::Test {
    void SetUp() override {
        sandbox.enter();
        const std::string apps = sandbox.path() + "/data/applications";
        std::filesystem::create_directories(apps);
        entry = apps + "/notes.desktop";
        // An entry whose icon is a file, so that the row's picture does not hang on an icon theme.
        const std::string icon = sandbox.path() + "/notes.png";
        QImage square(64, 64, QImage::Format_ARGB32);
        square.fill(QColor(200, 30, 160));
        ASSERT_TRUE(square.save(QString::fromStdString(icon)));
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Notes\nExec=true\nIcon=" << icon << "\n";
        test::ensureApplication();
        controller = std::make_unique<SettingsWindowController>(settings, SettingsWindowController::Seams{[] { return true; }, false});
        settings.onChange = [this] { controller->refresh(); };
    }
    // The screen once the window shows what `shows` looks for (the screen is drawn a little after
    // the window changed).
    QImage picture(const std::string& name, const std::function<bool(const QImage&)>& shows) {
        const std::string path = (test::testOutput("OrrelanKit") / name).string();
        QImage shot;
        EXPECT_TRUE(test::runUntil([&] {
            if (!test::XTools::pictureOfScreen(path)) return false;
            shot = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
            return !shot.isNull() && colours(shot, onScreen(controller->window())) > 50 && shows(shot);
        })) << name;
        return shot;
    }

    test::Sandbox sandbox{"quistel-settings"};
    std::string entry;
    MemoryStore store;
    Settings settings{store};
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsOnScreen, TheRefusedShortcutsNoteShowsInOrangeUntilTheShortcutIsTaken) {
    controller->setShortcutProblem("Another app or Linux already uses Alt+Tab. Choose another shortcut.");
    controller->addIconsOnly({entry});
    controller->show();
    ASSERT_TRUE(test::runUntil([&] { return controller->window()->isVisible() && controller->window()->isActiveWindow(); }));
    // Let the window manager place it and the rows show before the picture.
    ASSERT_TRUE(test::runUntil([&] { return controller->iconsOnlyRows()->findChild<QPushButton*>() &&
                                            controller->iconsOnlyRows()->findChild<QPushButton*>()->isVisible(); }));
    const QRect note = onScreen(controller->shortcutNote());
    const QImage refused = picture("quistel-settings-refused.png", [&](const QImage& shot) { return near(shot, note, Look::orange()) > 20; });
    EXPECT_GT(near(refused, note, Look::orange()), 20) << "the note's words are orange";
    EXPECT_EQ(near(refused, onScreen(controller->recorder()), Look::orange()), 0) << "only the note is";

    // The row of the icons-only app: its icon's colour beside the name.
    QWidget* row = controller->iconsOnlyRows()->findChild<QPushButton*>()->parentWidget();
    EXPECT_GT(near(refused, onScreen(row), QColor(200, 30, 160)), 18 * 18 / 2) << "the entry's own icon";

    controller->setShortcutProblem(std::nullopt);
    ASSERT_TRUE(test::runUntil([&] { return controller->shortcutNote()->isHidden(); }));
    const QRect window = onScreen(controller->window());
    const QImage taken = picture("quistel-settings-taken.png", [&](const QImage& shot) { return near(shot, window, Look::orange()) == 0; });
    EXPECT_EQ(near(taken, window, Look::orange()), 0) << "no orange anywhere";
    // The window fitted to what is left: its last line, the copyright, still shows at its foot.
    const QRect foot = onScreen(controller->basics()->aboutLabel());
    EXPECT_TRUE(window.contains(foot)) << "within the window";
    EXPECT_GT(colours(taken, foot), 2) << "its words drawn";
}

}  // namespace
}  // namespace ulv::orrelan
