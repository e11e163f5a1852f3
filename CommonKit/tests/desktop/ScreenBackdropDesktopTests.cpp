// The screen's picture an overlay shows where nothing blends, on a private desktop: asked before a
// window maps, it is of the screen without that window, however late it is read; and a frame that
// reaches past the screen gives none.
#include "CommonKit/Ui/ScreenBackdrop.h"

#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::runUntil;

const QColor rootColour(0x33, 0x66, 0x99);

TEST(ScreenBackdrop, APictureAskedBeforeAWindowMapsIsOfTheScreenWithoutIt) {
    test::ensureApplication();
    ASSERT_EQ(test::ChildProcess({"xsetroot", "-solid", rootColour.name().toStdString()}).wait(), 0);
    const QRect area(100, 100, 300, 200);
    ASSERT_TRUE(runUntil([&] { return ScreenBackdrop::of(area).pixelColor(150, 100) == rootColour; }));

    QWidget red(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    red.setGeometry(area);
    red.setAutoFillBackground(true);
    red.setPalette(QPalette(Qt::red));
    ScreenBackdrop::Taking taking(area);
    red.show();
    ASSERT_TRUE(runUntil([&] { return ScreenBackdrop::of(area).pixelColor(150, 100) == QColor(Qt::red); }))
        << "the window on the screen";

    const QImage before = taking.take();
    ASSERT_EQ(before.size(), area.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)})
        EXPECT_EQ(before.pixelColor(p), rootColour) << p.x() << "," << p.y();
    EXPECT_TRUE(taking.take().isNull()) << "read once";
}

TEST(ScreenBackdrop, AFramePastTheScreenGivesNoPicture) {
    test::ensureApplication();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(ScreenBackdrop::of(QRect(-10, 0, 50, 50)).isNull());
    EXPECT_TRUE(ScreenBackdrop::of(QRect(screen.right() - 10, 0, 50, 50)).isNull());
    EXPECT_TRUE(ScreenBackdrop::of(QRect()).isNull());
    EXPECT_EQ(ScreenBackdrop::of(QRect(screen.right() - 49, 0, 50, 50)).size(), QSize(50, 50));
}

}  // namespace
}  // namespace ulv
