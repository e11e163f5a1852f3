// The wheel drawn on a private desktop, with and without a compositor, as a person would see it: each
// card's picture inside the outline the model projects, the caption and the label where the layout puts
// them, the screen dimmed. The pictures are left in the build's test-output for a person to look at.
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanKit/Bars/WheelBars.h"
#include "OrrelanKit/Wheel/Panel.h"
#include "OrrelanKit/Wheel/WheelLook.h"
#include "OrrelanKit/Wheel/WheelStage.h"
#include "Platform/Ui/Screen.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <filesystem>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();
using ulv::test::runUntil;
namespace fs = std::filesystem;

fs::path outputFolder() {
    fs::path folder = fs::path(ULV_BINARY_DIR) / "test-output" / "OrrelanKit";
    fs::create_directories(folder);
    return folder;
}

// Saturated and dark enough that no card reads as the white of a text.
QColor pictureColour(int i) { return QColor::fromHsv((i * 47) % 360, 230, 200); }

QImage screenPicture() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

bool white(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }

struct Shown {
    WheelPanel panel;
    WheelStage stage;
    WheelBars bars;
    Session session;
    double wheelAngle = 0;

    Shown(int count, Size screen)
        : panel(QRect(0, 0, int(screen.width), int(screen.height)), "Quistel"), session(make(count)) {
        PictureStore<QImage> pictures;
        for (std::size_t i = 0; i < session.shown().size(); ++i) {
            const Window& w = session.shown()[i];
            QImage picture(int(w.size.width), int(w.size.height), QImage::Format_ARGB32_Premultiplied);
            picture.fill(pictureColour(int(i)));
            pictures.keep(picture, w.number, 0, {});
        }
        LayerTransaction t(LayerTransaction::withoutActions());
        const LayerRef& root = panel.view()->layer();
        stage.setUp(root, session.scene(), screen, 1);
        bars.setUp(root, screen, 1);
        stage.build(session, false, {}, pictures);
        if (const std::optional<Belt> belt = session.belt()) stage.layOutRow(*belt, 0);
        wheelAngle = stage.layout->wheelAngle(session.spun());
        stage.wheel->setTransform(Scene::wheel(wheelAngle));
        stage.paint(session.front(), std::nullopt, wheelAngle, 0);
        stage.showCaption(*session.frontWindow(), std::string("Front label"), session.front(), std::nullopt, wheelAngle);
        stage.raiseLabel(session.front(), std::nullopt, wheelAngle, false);
        bars.showModes(Mode::all, false, session);
        bars.showActions(Actions::row(session.frontWindow()->state), false, stage.projection->actionsFoot(),
                         session.scene().actionsHeight);
        bars.paintActions(std::nullopt, std::nullopt, *session.frontWindow(), true, false);
        bars.showFilter(session.filterField(), false, false);
    }

    static Session make(int count) {
        std::vector<Window> windows;
        for (int i = 0; i < count; ++i)
            windows.emplace_back(std::uint32_t(100 + i), 4000 + i, "App " + std::to_string(i), "Title " + std::to_string(i),
                                 Size{900.0 + 60 * (i % 4), 600.0 + 40 * (i % 3)});
        return *Session::create(std::move(windows), std::nullopt);
    }
};

// A point of the wheel's coordinates (y up) on the screen's picture (y down).
QPoint onScreen(Point p, double height) { return QPoint(int(std::lround(p.x)), int(std::lround(height - p.y))); }

// Where no nearer card, reflection or bar covers a point of a card, the card's picture shows there,
// darkened by its shade.
void expectCardsInTheirOutlines(const Shown& s, const QImage& picture, const std::string& what) {
    const double height = picture.height();
    const double now = MediaClock::now();
    struct Drawn {
        std::size_t index;
        Projection::Outline outline;
        std::array<Point, 4> reflection;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < s.stage.cards.size(); ++i) {
        if (!s.stage.cards[i]->onWheel) continue;
        drawn.push_back({i, s.stage.projection->outline(s.stage.projected(int(i), s.session.front(), std::nullopt), s.wheelAngle),
                         LayerPainter::corners(*s.stage.cards[i]->reflection, now)});
    }
    std::vector<Rect> bars{s.bars.actionBar->frame().insetBy(-14, -8), s.bars.modeBar->frame().insetBy(-2, -2),
                           s.bars.filterBar->frame().insetBy(-2, -20), s.stage.caption->frame(), s.stage.cardLabel->frame()};
    for (const Drawn& d : drawn) {
        const Card& card = *s.stage.cards[d.index];
        const double shade = card.shade->model().opacity;
        const QColor c = pictureColour(int(d.index));
        const QColor expected = QColor::fromRgbF(float(c.redF() * (1 - shade)), float(c.greenF() * (1 - shade)),
                                                 float(c.blueF() * (1 - shade)));
        int seen = 0, matching = 0;
        for (int u = 1; u < 10; ++u) {
            for (int v = 1; v < 10; ++v) {
                // A point of the card's face, kept off its rounded corners and border.
                const double a = 0.1 + 0.08 * u, b = 0.1 + 0.08 * v;
                const auto& k = d.outline.corners;
                const auto lerp = [](Point p, Point q, double t) { return Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
                const Point p = lerp(lerp(k[0], k[1], a), lerp(k[3], k[2], a), b);
                bool covered = false;
                for (const Drawn& other : drawn) {
                    if (other.index == d.index) continue;
                    if (other.outline.nearness > d.outline.nearness && Projection::within(p, other.outline.corners)) covered = true;
                    if (Projection::within(p, other.reflection)) covered = true;
                }
                for (const Rect& r : bars) covered = covered || r.contains(p);
                const QPoint at = onScreen(p, height);
                if (covered || !picture.rect().contains(at)) continue;
                ++seen;
                const QRgb px = picture.pixel(at);
                if (std::abs(qRed(px) - expected.red()) < 40 && std::abs(qGreen(px) - expected.green()) < 40 &&
                    std::abs(qBlue(px) - expected.blue()) < 40)
                    ++matching;
            }
        }
        if (seen > 0) {
            EXPECT_GE(matching, seen * 9 / 10) << what << ": card " << d.index << " " << matching << " of " << seen;
        }
    }
}

// The bright pixels of a text lie inside its box; some are there.
void expectTextInside(const QImage& picture, const Rect& box, const Rect& band, const std::string& what) {
    const double height = picture.height();
    int inside = 0, outside = 0;
    const Rect b = band.standardized();
    for (int x = int(b.minX()); x < int(b.maxX()); ++x) {
        for (int y = int(b.minY()); y < int(b.maxY()); ++y) {
            const QPoint at = onScreen({double(x), double(y)}, height);
            if (!picture.rect().contains(at) || !white(picture.pixel(at))) continue;
            (box.insetBy(-1, -1).contains({double(x), double(y)}) ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 20) << what;
    EXPECT_EQ(outside, 0) << what;
}

struct WheelPicture : ::testing::Test {
    void SetUp() override { ASSERT_EQ(test::ChildProcess({"xsetroot", "-solid", "#c8c8c8"}).wait(), 0); }
};

TEST_F(WheelPicture, CardsCaptionLabelAndDimStandWhereTheModelPutsThem) {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    const Size screen{double(g.width()), double(g.height())};
    const struct {
        int count;
        bool compositor;
        const char* name;
    } cases[] = {{9, false, "wheel-9"}, {30, false, "wheel-30"}, {30, true, "wheel-30-composited"}};
    for (const auto& c : cases) {
        std::optional<test::ChildProcess> manager;
        if (c.compositor) manager.emplace(std::vector<std::string>{"xcompmgr"});
        if (c.compositor) {
            ASSERT_TRUE(runUntil([] { return UiScreen::compositorRuns(); })) << c.name;
        }
        const QImage before = screenPicture();
        Shown s(c.count, screen);
        s.panel.present();
        QImage after;
        const QPoint corner(g.width() - 30, 30);
        // Shown once the dim lies over the corner, painted at least once.
        ASSERT_TRUE(runUntil([&] {
            if (s.panel.view()->paints() == 0) return false;
            after = screenPicture();
            return qGray(after.pixel(corner)) < qGray(before.pixel(corner)) / 2;
        })) << c.name;
        // Come to rest: a whole 0.3 s without a paint (under load, a compositor's exposes of the new
        // window can still be on their way after the first frames).
        ASSERT_TRUE(runUntil([&] {
            const std::uint64_t seen = s.panel.view()->paints();
            test::runFor(0.3);
            return s.panel.view()->paints() == seen;
        })) << c.name;
        after = screenPicture();
        // At rest the wheel costs no painting.
        const std::uint64_t painted = s.panel.view()->paints();
        test::runFor(0.25);
        EXPECT_EQ(s.panel.view()->paints(), painted) << c.name;
        after.save(QString::fromStdString((outputFolder() / (std::string(c.name) + ".png")).string()));

        // Black at 0.66 over the screen's picture leaves about a third of its light; blended by a
        // compositor, the dim is darker than what lies beneath by as much or more.
        if (c.compositor) {
            EXPECT_LT(qGray(after.pixel(corner)), qGray(before.pixel(corner)) * 0.4) << c.name;
        } else {
            EXPECT_NEAR(qGray(after.pixel(corner)), qGray(before.pixel(corner)) * 0.34, 12) << c.name;
        }
        expectCardsInTheirOutlines(s, after, c.name);

        const Rect caption = s.stage.layout->captionFrame();
        const double appWidth = QFontMetricsF(wheelFont(22, QFont::DemiBold)).horizontalAdvance(QString::fromStdString(s.session.frontWindow()->app));
        expectTextInside(after, Rect(screen.width / 2 - appWidth / 2 - 2, caption.minY(), appWidth + 4, caption.height()),
                         caption.insetBy(0, -6), std::string(c.name) + " caption");
        const Rect label = s.stage.cardLabel->frame();
        const double labelWidth = QFontMetricsF(wheelFont(15, QFont::Medium)).horizontalAdvance("Front label");
        expectTextInside(after, Rect(label.minX() + label.width() / 2 - labelWidth / 2 - 2, label.minY(), labelWidth + 4, label.height()),
                         Rect(label.minX() + label.width() / 2 - 300, label.minY(), 600, label.height()), std::string(c.name) + " label");
        s.panel.dismiss();
        if (manager) manager->stop();
        ASSERT_TRUE(runUntil([] { return !UiScreen::compositorRuns(); }));
    }
}

}  // namespace
}  // namespace ulv::orrelan

namespace ulv::orrelan {
namespace {

// Keys typed while the wheel shows reach it, though it never becomes the active window.
struct KeyCatcher : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

TEST(WheelPanel, ShowsAboveEveryWindowOutOfTaskbarsWithItsRoleAndTakesTheKeyboard) {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    WheelPanel panel(g, "Quistel");
    KeyCatcher catcher;
    panel.installEventFilter(&catcher);
    panel.view()->installEventFilter(&catcher);
    panel.present();
    const auto window = static_cast<std::uint32_t>(panel.winId());
    ASSERT_TRUE(runUntil([&] { return test::XTools::property(window, "_NET_WM_STATE").find("SKIP_TASKBAR") != std::string::npos; }));
    EXPECT_NE(test::XTools::property(window, "_NET_WM_STATE").find("ABOVE"), std::string::npos);
    EXPECT_NE(test::XTools::property(window, "WM_WINDOW_ROLE").find("orrelan.wheel"), std::string::npos);
    EXPECT_EQ(panel.accessibleName(), "Quistel");
    EXPECT_TRUE(panel.view()->isLinked());
    ASSERT_TRUE(runUntil([&] {
        test::XTools::pressKey("a");
        test::runFor(0.05);
        return catcher.keys > 0;
    }));
    EXPECT_NE(test::XTools::activeWindow(), window);
    panel.dismiss();
    EXPECT_FALSE(panel.view()->isLinked());
}

}  // namespace
}  // namespace ulv::orrelan
