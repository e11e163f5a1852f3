// The tour's veil over a settings window on a private desktop without a compositing manager, as a
// person sees it: the screen's own picture dimmed in every row, and the spotlight's hole showing the
// window beneath as it is. The picture is kept for a person to look at.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/Tour/Spotlight.h"
#include "ProbeApp.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::ProbeApp;

QImage screen(const fs::path& path) {
    fs::remove(path);
    if (!test::XTools::pictureOfScreen(path.string())) return {};
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
}

// The frame after `word` in a line such as "shown 10,20,300,200".
QRect rectIn(const std::string& line, const std::string& word) {
    std::istringstream in(line);
    std::string read;
    while (in >> read && read != word) {}
    int x = 0, y = 0, w = 0, h = 0;
    char comma = 0;
    in >> x >> comma >> y >> comma >> w >> comma >> h;
    return QRect(x, y, w, h);
}

// Whether `now` is `before` dimmed: each channel darker by the dim's share, neither left as it was
// nor blacked out.
bool dimmed(QRgb before, QRgb now) {
    const int b[3] = {qRed(before), qGreen(before), qBlue(before)};
    const int n[3] = {qRed(now), qGreen(now), qBlue(now)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(n[i] - b[i] * (1 - SpotlightView::dimAlpha)) > 3) return false;
    return true;
}

// Bright enough that dimming shows: the weave of an empty screen's black pixels stays black.
bool bright(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) >= 3 * 60; }

TEST(TourVeilDesktop, WithoutACompositorTheScreenIsDimmedInEveryRowAndTheHoleShowsTheWindow) {
    test::ensureApplication();
    test::Sandbox home{"tour-veil"};
    home.enter();
    const std::string executable = test::TemporaryBundle::make(
        home.path(), "Dulmere", "Fennic", ULV_UI_PROBE,
        test::TemporaryBundle::suiteAppInfo(Suite::identifier(Suite::App::fennic, Suite::Flavor::development), "Dulmere",
                                            "Fennic"));
    // The probe runs under Dulmere's own identifier.
    test::SuiteTurn turn;
    ProbeApp app(home, executable);
    ASSERT_EQ(app.says(), "ready");
    const std::string shown = app.says("showcase");
    ASSERT_EQ(shown.rfind("shown ", 0), 0u) << shown;
    const QRect window = rectIn(shown, "shown");

    // The window as it stands before the tour: wait until it is painted, and still.
    QImage before;
    ASSERT_TRUE(test::runUntil([&] {
        QImage a = screen(fs::path(home.path()) / "before.png");
        if (a.isNull()) return false;
        const bool settled = !before.isNull() && a == before && a.pixel(window.center()) != a.pixel(0, 0);
        before = std::move(a);
        return settled;
    }, 20));

    ASSERT_EQ(app.says("tour"), "touring");
    const std::string placed = app.says("target");
    const QRect target = rectIn(placed, "target"), card = rectIn(placed, "card");
    ASSERT_FALSE(target.isEmpty()) << placed;
    ASSERT_FALSE(card.isEmpty()) << placed;
    // The pictures are taken in the test's own folder, so that runs side by side keep apart; the
    // last one is left where a person looks, whatever the outcome.
    const fs::path taken = fs::path(home.path()) / "touring.png";
    const fs::path evidence = test::testOutput("CommonKit") / "tour-veil.png";
    struct Keep {
        fs::path from, to;
        ~Keep() {
            std::error_code ignored;
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ignored);
        }
    } keep{taken, evidence};
    QImage touring;
    // The veil is up once a bright place of the window far from the hole, and from the card beside
    // it, reads dimmed.
    const QPoint probe = card.right() < window.right() - 12 ? QPoint(window.right() - 12, window.center().y())
                                                            : QPoint(window.left() + 12, window.center().y());
    ASSERT_TRUE(test::runUntil([&] {
        touring = screen(taken);
        return !touring.isNull() && bright(before.pixel(probe)) && dimmed(before.pixel(probe), touring.pixel(probe));
    }, 20)) << "the window's middle never dimmed; the picture is " << evidence;

    // Every row of the screen outside the hole is the picture before, dimmed: no row in between shows
    // the screen as it was, as a veil of lines would. The card and the ring are left out.
    const QRect spared = target.adjusted(-20, -20, 20, 20);
    int rowsSeen = 0, rowsDimmed = 0;
    for (int y = 0; y < before.height(); ++y) {
        int brightPixels = 0, dimmedPixels = 0, untouched = 0;
        for (int x = 0; x < before.width(); x += 3) {
            if (spared.contains(x, y) || card.contains(x, y) || !bright(before.pixel(x, y))) continue;
            ++brightPixels;
            if (dimmed(before.pixel(x, y), touring.pixel(x, y))) ++dimmedPixels;
            if (touring.pixel(x, y) == before.pixel(x, y)) ++untouched;
        }
        if (brightPixels < 40) continue;
        ++rowsSeen;
        if (dimmedPixels == brightPixels && untouched == 0) ++rowsDimmed;
        else ADD_FAILURE() << "row " << y << ": " << dimmedPixels << " dimmed and " << untouched << " as before of "
                           << brightPixels;
        if (rowsSeen - rowsDimmed > 5) break;
    }
    EXPECT_GT(rowsSeen, 100);
    EXPECT_EQ(rowsDimmed, rowsSeen);

    // The hole shows the window's own pixels, untouched: inside the ring, all of them as before.
    const QRect inside = target.adjusted(-2, -2, 2, 2);
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (touring.pixel(x, y) != before.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "of the hole's " << inside.width() * inside.height() << " pixels";
}

}  // namespace
}  // namespace ulv
