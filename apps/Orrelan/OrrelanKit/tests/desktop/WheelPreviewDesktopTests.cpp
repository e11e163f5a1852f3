// The wheel's previews over the live source with real xterms, as a person sees them: a window smaller
// than its card is drawn once, in the card's middle, over the card's own pattern; the windows of an
// app named in the icons-only list are never captured and their cards show the app's icon, until
// the app leaves the list.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "OrrelanKit/tests/ForwardingSource.h"

#include "CommonCore/State/MemoryStore.h"
#include "OrrelanCore/Pictures/PictureSize.h"
#include "Platform/Apps/ProgramOf.h"
#include "TestSupport/EntriesFolders.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();
using test::runUntil;

// The live source, counting the pictures the wheel asks of it.
class Counted final : public ForwardingSource<LiveWindows> {
public:
    explicit Counted(Desk& desk) : ForwardingSource(desk) {}
    std::map<std::uint32_t, int> asked;

    void picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) override {
        ++asked[of.number];
        inner.picture(of, width, height, std::move(then));
    }
};

struct Previews : ::testing::Test {
    void TearDown() override { wheel.close("the test is over"); }

    // The card of the window in the showing, or none.
    const Card* cardOf(std::uint32_t number) const {
        if (!wheel.session()) return nullptr;
        const auto& shown = wheel.session()->shown();
        for (std::size_t i = 0; i < shown.size() && i < wheel.stage().cards.size(); ++i)
            if (shown[i].number == number) return wheel.stage().cards[i].get();
        return nullptr;
    }
    // Come to rest: a whole 0.3 s without a paint.
    bool atRest() {
        return runUntil([&] {
            const std::uint64_t seen = wheel.view()->paints();
            test::runFor(0.3);
            return wheel.view()->paints() == seen;
        });
    }

    LiveDesk desk;
    Counted source{desk};
    MemoryStore store;
    Settings settings{store};
    Wheel wheel{source, settings};
};

bool bright(QRgb p) { return qGray(p) > 150; }

TEST_F(Previews, AWindowSmallerThanItsCardIsDrawnOnceInItsMiddle) {
    test::Xterm small("small", "40x10+300+300");
    ASSERT_TRUE(small.opened());
    ASSERT_TRUE(runUntil([&] {
        const auto listed = source.listWindows();
        return listed.size() == 1 && listed.front().number == small.number();
    }));
    wheel.reducesMotion = [] { return true; };
    wheel.open(std::nullopt);
    ASSERT_TRUE(wheel.isOpen());
    ASSERT_TRUE(runUntil([&] { return cardOf(small.number()) && cardOf(small.number())->hasPicture; })) << "pictured";
    ASSERT_TRUE(atRest());
    const Card& card = *cardOf(small.number());
    const QImage* picture = wheel.pictures().picture(small.number());
    ASSERT_TRUE(picture);
    ASSERT_FALSE(PictureSize::fillsCard(picture->width(), picture->height(), card.size, card.scale))
        << "the picture is smaller than its card";
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

    // The card's corners on the screen; the picture's share of the card across and along.
    const WheelStage& stage = wheel.stage();
    const auto k = stage.projection->outline(stage.projected(wheel.session()->front(), wheel.session()->front(), std::nullopt),
                                             wheel.spring().shown)
                       .corners;
    const auto lerp = [](Point p, Point q, double t) { return Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
    const auto length = [](Point p, Point q) { return std::hypot(q.x - p.x, q.y - p.y); };
    const double across = picture->width() / card.scale / card.size.width;
    const double along = picture->height() / card.scale / card.size.height;
    // Whichever side of the outline runs along the card's width.
    const bool firstIsWidth = (length(k[0], k[1]) > length(k[0], k[3])) == (card.size.width > card.size.height);
    const double shareA = firstIsWidth ? across : along, shareB = firstIsWidth ? along : across;
    int inside = 0, insideBright = 0, outside = 0, outsideBright = 0;
    for (int u = 0; u <= 40; ++u) {
        for (int v = 0; v <= 40; ++v) {
            const double a = 0.06 + 0.88 * u / 40, b = 0.06 + 0.88 * v / 40;
            const bool in = std::abs(a - 0.5) < shareA / 2 - 0.03 && std::abs(b - 0.5) < shareB / 2 - 0.03;
            const bool out = std::abs(a - 0.5) > shareA / 2 + 0.03 || std::abs(b - 0.5) > shareB / 2 + 0.03;
            if (!in && !out) continue;
            const Point p = lerp(lerp(k[0], k[1], a), lerp(k[3], k[2], a), b);
            const QPoint at = wheel.view()->mapToGlobal(QPoint(int(std::lround(p.x)), int(std::lround(wheel.view()->height() - p.y))));
            if (!screen.rect().contains(at)) continue;
            const bool lit = bright(screen.pixel(at));
            if (in) {
                ++inside;
                insideBright += lit;
            } else {
                ++outside;
                outsideBright += lit;
            }
        }
    }
    // Left in the build's test-output for a person to look at.
    const std::filesystem::path output = std::filesystem::path(ULV_BINARY_DIR) / "test-output" / "OrrelanKit";
    std::filesystem::create_directories(output);
    screen.save(QString::fromStdString((output / "small-window-card.png").string()));
    ASSERT_GT(inside, 20);
    ASSERT_GT(outside, 20);
    EXPECT_GT(insideBright, inside / 2) << "the xterm's light page in the middle";
    EXPECT_LE(outsideBright, outside / 50) << "around it the card's own pattern, no second copy of the window";
}

TEST_F(Previews, AnAppShownAsIconsOnlyIsNeverCapturedAndShowsItsIconUntilItLeavesTheList) {
    test::Xterm kept("kept", "50x12+40+60", "xterm", {"-class", "ULVPrivateTerm"}), plain("plain", "50x12+600+60");
    ASSERT_TRUE(kept.opened() && plain.opened());
    // An app whose windows say who they are by their class, in the test program's applications.
    const char* home = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(home && *home);
    test::EntriesFolders::file(std::string(home) + "/applications/org.example.Private.desktop",
                               "[Desktop Entry]\nType=Application\nName=Private\nExec=xterm\nStartupWMClass=ULVPrivateTerm\n");
    const std::string app = AppIdentity::desktopEntry("org.example.Private.desktop").text();
    ASSERT_TRUE(runUntil([&] {
        const auto identity = AppIdentities::of(kept.number(), kept.pid());
        return identity && identity->text() == app;
    })) << "the window is known by its entry";
    ASSERT_TRUE(runUntil([&] { return source.listWindows().size() == 2; }));
    ASSERT_TRUE(settings.addToIconsOnly(app));
    wheel.open(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return cardOf(plain.number()) && cardOf(plain.number())->hasPicture; })) << "the other is pictured";
    test::runFor(0.3);
    EXPECT_EQ(source.asked[kept.number()], 0) << "no capture asked of its window";
    const Card* card = cardOf(kept.number());
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->hasPicture);
    EXPECT_EQ(card->icon->model().opacity, 1) << "its card shows the app's icon";
    wheel.askPictures(kept.number());
    test::runFor(0.2);
    EXPECT_EQ(source.asked[kept.number()], 0) << "not even asked again";
    wheel.close("left as it was");

    settings.removeFromIconsOnly(app);
    wheel.open(std::nullopt);
    EXPECT_TRUE(runUntil([&] { return cardOf(kept.number()) && cardOf(kept.number())->hasPicture; })) << "pictured again";
    EXPECT_GE(source.asked[kept.number()], 1);
}

}  // namespace
}  // namespace ulv::orrelan
