// The launch box's pieces on a private desktop, with and without a compositor, as a person sees them:
// the box's outline stands where it was drawn, over the tinted screen, and the launcher over the box;
// a click on the veil ends the box and never reaches the window below, while the start dot and the
// ghost let clicks through; the launcher's keys; a notice goes at the end of its 4.5 s, or at once by
// its button. The pictures are left in the build's test-output for a person to look at.
#include "ZentrelKit/Catalogue/AppIndex.h"
#include "ZentrelKit/Launcher/Launcher.h"
#include "ZentrelKit/Launcher/LauncherViews.h"
#include "ZentrelKit/Notice/BoxNotice.h"
#include "ZentrelKit/Veil/DrawOverlay.h"
#include "ZentrelKit/Veil/StartDot.h"

#include "../FakeFlowSeams.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "Platform/Apps/Launch.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Ui/Screen.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/LogFile.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/ClickRecordingXterm.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"
#include "ZentrelCore/Box/Box.h"
#include "ZentrelCore/Launcher/LauncherField.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <csignal>

namespace ulv::zentrel {
namespace {

using ulv::test::runUntil;
namespace XTools = ulv::test::XTools;

const bool application = ulv::test::applicationForEveryTest();

// A dark root, so that what is drawn over it stands out from it.
const QColor root(32, 48, 64);

QImage screenPicture() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb pixel, const QColor& colour, int by = 40) {
    return std::abs(qRed(pixel) - colour.red()) < by && std::abs(qGreen(pixel) - colour.green()) < by &&
           std::abs(qBlue(pixel) - colour.blue()) < by;
}

QColor accent() { return QApplication::palette().color(QPalette::Highlight); }

QColor tinted(const QColor& c) {
    const auto k = [](int v) { return int(std::lround(v * 0.88)); };
    return QColor(k(c.red()), k(c.green()), k(c.blue()));
}

// How many of a rectangle's edge points, 1 point inside it, show the colour: the outline drawn there.
int onOutline(const QImage& picture, const Rect& r, const QColor& colour) {
    int hits = 0;
    for (double t = 0.25; t <= 0.75; t += 0.05) {
        const int x = int(r.minX() + t * r.width()), y = int(r.minY() + t * r.height());
        const QPoint points[] = {{int(r.minX()) + 1, y}, {int(r.maxX()) - 2, y}, {x, int(r.minY()) + 1}, {x, int(r.maxY()) - 2}};
        for (const QPoint& p : points) hits += near(picture.pixel(p), colour) ? 1 : 0;
    }
    return hits;
}

// A compositing manager for the cases that ask for one, running once the screen says so.
struct Compositor {
    explicit Compositor(bool wanted) {
        if (wanted) manager.emplace(std::vector<std::string>{"xcompmgr"});
        EXPECT_TRUE(runUntil([&] { return UiScreen::compositorRuns() == wanted; }));
    }
    ~Compositor() {
        manager.reset();
        runUntil([] { return !UiScreen::compositorRuns(); });
    }
    std::optional<ulv::test::ChildProcess> manager;
};

struct OnScreen : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(ulv::test::ChildProcess({"xsetroot", "-solid", root.name().toStdString()}).wait(), 0);
    }
    ulv::test::LogFile log{Log::setFile};
};

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

AppIndex& catalogue() {
    static AppIndex* index = [] {
        auto* i = new AppIndex;
        i->rescan();
        return i;
    }();
    return *index;
}

// Puts the pointer at the anchor (top-left coordinates) and gives the screen's picture once it is there.
QImage pointerPutAt(const Point& anchor) {
    EXPECT_TRUE(XTools::movePointer(int(anchor.x), int(anchor.y)));
    EXPECT_TRUE(runUntil([&] { return Screens::pointer() == anchor; }));
    return screenPicture();
}

// A veil shown with its anchor there (top-left coordinates), counting the drawings begun in it.
struct Veil {
    explicit Veil(const Point& anchor) {
        overlay.onDrawingBegan = [this] { ++began; };
        overlay.show(Screens::cocoa(anchor));
    }
    DrawOverlay overlay;
    int began = 0;
};

TEST_F(OnScreen, TheBoxStandsWhereItWasDrawnOverTheTintAndTheLauncherOverIt) {
    ASSERT_TRUE(runUntil([] { return !catalogue().apps().empty(); }));
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with a compositor" : "without a compositor");
        Compositor compositor(composited);
        const std::string suffix = composited ? "-composited" : "";
        const Point anchor{220, 160};
        // What the screen shows before the veil (a compositor paints its own root where no picture is set).
        const QImage before = pointerPutAt(anchor);
        Veil veil(anchor);
        DrawOverlay& overlay = veil.overlay;
        const int& began = veil.began;
        ASSERT_TRUE(overlay.showsPanels());
        EXPECT_TRUE(overlay.follows());
        ASSERT_TRUE(XTools::movePointer(720, 520));
        const Rect drawn = Box::rect(anchor, Point{720, 520}, overlay.bounds());
        ASSERT_TRUE(runUntil([&] { return overlay.box() == drawn; }));
        EXPECT_EQ(began, 1);

        QImage picture;
        ASSERT_TRUE(runUntil([&] {
            picture = screenPicture();
            return onOutline(picture, drawn, accent()) >= 40;
        })) << onOutline(picture, drawn, accent());
        picture.save(QString::fromStdString((ulv::test::testOutput("ZentrelKit") / ("veil-box" + suffix + ".png")).string()));
        // Outside the box the screen is tinted; inside, the box's light fill lies over the tint.
        const QPoint outside(int(drawn.minX()) - 30, int(drawn.minY() + drawn.height() / 2));
        const QColor under = tinted(QColor(before.pixel(outside)));
        EXPECT_TRUE(near(picture.pixel(outside), under, 6)) << QColor(picture.pixel(outside)).name().toStdString();
        const QPoint inside(int(drawn.minX()) + 30, int(drawn.maxY()) - 30);
        EXPECT_GT(qGray(picture.pixel(inside)), qGray(under.rgb()) + 20);

        const std::optional<DrawOverlay::Finished> finished = overlay.finish();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->box, drawn);
        EXPECT_FALSE(overlay.showsPanels());
        EXPECT_FALSE(overlay.follows());

        test::FakeFlowSeams fake;
        Launcher launcher(catalogue(), [] { return false; }, fake.seams());
        launcher.open(finished->box, finished->bounds);
        const Rect frame = LauncherField::frame(drawn, finished->bounds, LauncherField::width(drawn), 0);
        ASSERT_TRUE(runUntil([&] { return launcher.panel()->isVisible() && launcher.ghost()->isVisible(); }));
        const QColor back = launcher.panel()->palette().color(QPalette::Window);
        // A point of the panel's back below the field, and the ghost's outline round the box.
        const QPoint onPanel(int(frame.minX()) + 12, int(frame.maxY()) - 4);
        ASSERT_TRUE(runUntil([&] {
            picture = screenPicture();
            return near(picture.pixel(onPanel), back, 30) && onOutline(picture, drawn, accent()) >= 40;
        })) << QColor(picture.pixel(onPanel)).name().toStdString() << " " << onOutline(picture, drawn, accent());
        picture.save(QString::fromStdString((ulv::test::testOutput("ZentrelKit") / ("launcher" + suffix + ".png")).string()));
        EXPECT_EQ(launcher.panel()->geometry(), QRect(int(frame.minX()), int(frame.minY()), int(frame.width()), 56));
        launcher.close();
    }
}

TEST_F(OnScreen, ACompositorComingOrGoingWhileTheBoxIsDrawnRemakesTheVeilTheOtherWayAndTheBoxGoesOn) {
    Compositor none(false);
    const Point anchor{220, 160};
    const QImage before = pointerPutAt(anchor);
    Veil veil(anchor);
    DrawOverlay& overlay = veil.overlay;
    const int& began = veil.began;
    ASSERT_TRUE(XTools::movePointer(720, 520));
    const Rect drawn = Box::rect(anchor, Point{720, 520}, overlay.bounds());
    ASSERT_TRUE(runUntil([&] { return overlay.box() == drawn; }));
    const auto translucent = [&] {
        const auto panels = overlay.panels();
        return !panels.empty() && std::all_of(panels.begin(), panels.end(), [](QWidget* w) {
            return w->testAttribute(Qt::WA_TranslucentBackground);
        });
    };
    const QPoint outside(int(drawn.minX()) - 30, int(drawn.minY() + drawn.height() / 2));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto manager = std::make_unique<ulv::test::ChildProcess>(std::vector<std::string>{"xcompmgr"});
        ASSERT_TRUE(runUntil(UiScreen::compositorRuns));
        QImage picture;
        // Blended: the tint over what the compositor paints, never the black of an unblended window.
        EXPECT_TRUE(runUntil([&] {
            picture = screenPicture();
            return translucent() && onOutline(picture, drawn, accent()) >= 40 && qGray(picture.pixel(outside)) > 20;
        })) << QColor(picture.pixel(outside)).name().toStdString();
        manager->kill();
        ASSERT_TRUE(runUntil([] { return !UiScreen::compositorRuns(); }));
        // Where nothing blends: the tint over the screen's own picture again.
        EXPECT_TRUE(runUntil([&] {
            picture = screenPicture();
            return !translucent() && onOutline(picture, drawn, accent()) >= 40 &&
                   near(picture.pixel(outside), tinted(QColor(before.pixel(outside))), 6);
        })) << QColor(picture.pixel(outside)).name().toStdString();
    }
    EXPECT_EQ(overlay.box(), drawn) << "the box went on";
    EXPECT_EQ(began, 1) << "drawing began once";
    EXPECT_TRUE(overlay.follows());
    overlay.hide();
}

TEST_F(OnScreen, AClickOnTheVeilEndsTheBoxAndNeverReachesTheWindowBelowWhileTheDotAndGhostLetClicksThrough) {
    ulv::test::TemporaryFolder folder("zentrel-clicks");
    ulv::test::ClickRecordingXterm below(folder.path(), "100x40+0+0");
    ASSERT_TRUE(below.opened());
    const QPoint on(300, 250);

    // The start dot takes no click.
    StartDot dot;
    dot.show(Screens::cocoa(Point{double(on.x()), double(on.y())}));
    ASSERT_TRUE(runUntil([&] { return dot.isShown(); }));
    ASSERT_TRUE(XTools::clickAt(on.x(), on.y()));
    ASSERT_TRUE(runUntil([&] { return below.seen() == "pr"; })) << below.seen();
    dot.hide();

    // The veil takes one, press and release, and says so once.
    DrawOverlay overlay;
    int cancelled = 0;
    overlay.onCancelled = [&] { ++cancelled; };
    overlay.show(Screens::cocoa(Point{100, 100}));
    ASSERT_TRUE(runUntil([&] {
        const auto panels = overlay.panels();
        return !panels.empty() && panels.front()->isVisible();
    }));
    ASSERT_TRUE(XTools::clickAt(on.x(), on.y()));
    ASSERT_TRUE(runUntil([&] { return cancelled == 1; }));
    EXPECT_FALSE(overlay.showsPanels());
    EXPECT_FALSE(overlay.follows());

    // The ghost over a box lets the next click through, and the window below sees that one alone.
    test::FakeFlowSeams fake;
    Launcher launcher(catalogue(), [] { return false; }, fake.seams());
    int cameToNothing = 0;
    launcher.onCameToNothing = [&] { ++cameToNothing; };
    launcher.open(Rect(200, 150, 500, 400), Screens::usableArea(*Screens::screen(Point{0, 0})));
    ASSERT_TRUE(runUntil([&] { return launcher.ghost()->isVisible(); }));
    const QPoint onGhostEdge(201, 500);
    ASSERT_TRUE(XTools::clickAt(onGhostEdge.x(), onGhostEdge.y()));
    ASSERT_TRUE(runUntil([&] { return below.seen() == "prpr"; })) << below.seen();
    // That click was in another window: the box is given up, once.
    ASSERT_TRUE(runUntil([&] { return !launcher.isOpen(); }));
    ulv::test::runFor(0.3);
    EXPECT_EQ(cameToNothing, 1);
    EXPECT_EQ(countOf(log.text(), "box abandoned by a click"), 1U) << log.text();
}

// Two monitors side by side for one test, and the one screen again afterwards.
struct TwoMonitors {
    TwoMonitors() {
        ok = XTools::setMonitor("left", "960/254x1080/286+0+0", "screen") &&
             XTools::setMonitor("right", "960/254x1080/286+960+0", "none") && Screens::screens().size() == 2;
    }
    ~TwoMonitors() {
        for (const char* name : {"left", "right", "only"}) XTools::deleteMonitor(name);
    }
    bool ok = false;
};

TEST_F(OnScreen, WithTwoMonitorsTheVeilCoversBothTheBoxStaysOnTheAnchorsAndGoesWithThatMonitor) {
    TwoMonitors monitors;
    ASSERT_TRUE(monitors.ok);
    const Point anchor{300, 300};
    ASSERT_TRUE(XTools::movePointer(1500, 700));
    ASSERT_TRUE(runUntil([&] { return Screens::pointer() == Point{1500, 700}; }));
    DrawOverlay overlay;
    overlay.show(Screens::cocoa(anchor));
    const auto panels = overlay.panels();
    ASSERT_EQ(panels.size(), 2U);
    EXPECT_EQ(panels[0]->geometry(), QRect(0, 0, 960, 1080));
    EXPECT_EQ(panels[1]->geometry(), QRect(960, 0, 960, 1080));
    EXPECT_EQ(overlay.box(), Rect(300, 300, 660, 400)) << "held within the left monitor";

    // A change that keeps the anchor's monitor starts the box again from the anchor.
    EXPECT_TRUE(overlay.screensChanged());
    EXPECT_TRUE(overlay.showsPanels());

    Launcher launcher(catalogue(), [] { return false; }, test::FakeFlowSeams{}.seams());
    int cameToNothing = 0;
    launcher.onCameToNothing = [&] { ++cameToNothing; };
    launcher.open(Rect(300, 300, 400, 300), overlay.bounds());

    // The left monitor goes: the screen now shows only what lay right of it.
    ASSERT_TRUE(XTools::deleteMonitor("left") && XTools::deleteMonitor("right") &&
                XTools::setMonitor("only", "960/254x1080/286+960+0", "screen"));
    ASSERT_TRUE(runUntil([] { return Screens::screens().size() == 1 && Screens::screens().front().frame.minX() == 960; }));
    EXPECT_FALSE(overlay.screensChanged());
    EXPECT_FALSE(overlay.showsPanels());
    EXPECT_FALSE(overlay.follows());
    launcher.displaysChanged();
    EXPECT_FALSE(launcher.isOpen());
    EXPECT_EQ(cameToNothing, 1);
    EXPECT_EQ(countOf(log.text(), "box abandoned: the displays changed"), 1U);
}

TEST_F(OnScreen, DrawingBeginsPastFourPointsAndABoxBelowTheLeastGivesNothing) {
    const Point anchor{300, 300};
    const auto pointAt = [](Point p) {
        return XTools::movePointer(int(p.x), int(p.y)) && runUntil([&] { return Screens::pointer() == p; });
    };
    ASSERT_TRUE(pointAt(anchor));
    DrawOverlay overlay;
    int began = 0;
    overlay.onDrawingBegan = [&] { ++began; };
    overlay.show(Screens::cocoa(anchor));
    ASSERT_TRUE(pointAt({304, 304}));
    ASSERT_TRUE(runUntil([&] { return overlay.box() == Rect(300, 300, 4, 4); }));
    EXPECT_EQ(began, 0) << "a box of 4 × 4 keeps the dot";
    ASSERT_TRUE(pointAt({459, 500}));
    ASSERT_TRUE(runUntil([&] { return overlay.box() == Rect(300, 300, 159, 200); }));
    EXPECT_EQ(began, 1);
    EXPECT_FALSE(overlay.finish()) << "159 wide is below the least box";
    EXPECT_FALSE(overlay.showsPanels());

    overlay.show(Screens::cocoa(anchor));
    ASSERT_TRUE(pointAt({460, 400}));
    ASSERT_TRUE(runUntil([&] { return overlay.box() == Rect(300, 300, 160, 100); }));
    EXPECT_EQ(began, 2) << "once for each veil";
    const auto finished = overlay.finish();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->box, Rect(300, 300, 160, 100));
}

TEST_F(OnScreen, KeysLetGoEndTheFollowingForTheControllerToSay) {
    DrawOverlay overlay;
    bool held = true;
    int gone = 0;
    overlay.keysAreDown = [&] { return held; };
    overlay.onKeysGone = [&] { ++gone; };
    overlay.show(Screens::cocoa(Point{100, 100}));
    ulv::test::runFor(0.1);
    EXPECT_EQ(gone, 0);
    held = false;
    ASSERT_TRUE(runUntil([&] { return gone > 0; }));
    // The veil stays until the controller takes it away.
    EXPECT_TRUE(overlay.showsPanels());
    overlay.hide();
    EXPECT_FALSE(overlay.follows());
}

TEST_F(OnScreen, TheDotStandsAboveTheVeilAndLeavesNoTraceInTheScreensPictureUnderIt) {
    DisplayOptions::set({.reduceMotion = true});
    const QPoint at(400, 400);
    // The pointer at the anchor: the box has not grown.
    ASSERT_TRUE(XTools::movePointer(at.x(), at.y()));
    ASSERT_TRUE(runUntil([&] { return Screens::pointer() == Point{double(at.x()), double(at.y())}; }));
    const QImage before = screenPicture();
    StartDot dot;
    dot.show(Screens::cocoa(Point{double(at.x()), double(at.y())}));
    ASSERT_TRUE(runUntil([&] { return qGray(screenPicture().pixel(at)) > 200; }));
    DrawOverlay overlay;
    overlay.show(Screens::cocoa(Point{double(at.x()), double(at.y())}));
    // Once the veil has tinted the screen beside the dot, the dot still shows over it.
    const QColor under = tinted(QColor(before.pixel(at)));
    const QPoint beside(at.x() + 100, at.y());
    QImage picture;
    ASSERT_TRUE(runUntil([&] {
        picture = screenPicture();
        return near(picture.pixel(beside), tinted(QColor(before.pixel(beside))), 6);
    }));
    EXPECT_GT(qGray(picture.pixel(at)), 200) << "the dot over the veil";
    dot.hide();
    EXPECT_TRUE(runUntil([&] {
        picture = screenPicture();
        return near(picture.pixel(at), under, 12);
    })) << QColor(picture.pixel(at)).name().toStdString() << " for " << under.name().toStdString();
    DisplayOptions::set({});
}

TEST_F(OnScreen, TheDotThrobsUnlessTheDesktopAsksForLessMotion) {
    for (bool still : {false, true}) {
        DisplayOptions::set({.reduceMotion = still});
        StartDot dot;
        dot.show(Screens::cocoa(Point{400, 400}));
        ASSERT_TRUE(runUntil([&] { return dot.isShown(); }));
        EXPECT_EQ(dot.panel()->geometry(), QRect(385, 385, 30, 30));
        EXPECT_EQ(dot.throbs(), !still);
        dot.hide();
        EXPECT_FALSE(dot.isShown());
    }
    DisplayOptions::set({});
}

// Counts the mouse releases a widget is given.
struct Releases : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++count;
        return false;
    }
};

// A launcher open over a box on the private desktop, holding the keyboard, with the flow's fake.
struct Open {
    explicit Open(bool movesWhenEmpty = false)
        : launcher(catalogue(), [this] { return moves; }, fake.seams()), moves(movesWhenEmpty) {
        launcher.onCameToNothing = [this] { ++cameToNothing; };
        launcher.moveFrontWindow = [this](const Rect& b, const Rect&) { moved.push_back(b); };
    }
    bool open() {
        launcher.open(box, Screens::usableArea(*Screens::screen(Point{0, 0})));
        return runUntil([&] { return QApplication::activeWindow() == launcher.panel() && launcher.holdsKeyboard(); });
    }
    bool type(const std::string& keys) {
        for (char c : keys)
            if (!XTools::pressKey(c == ' ' ? "space" : std::string(1, c))) return false;
        return runUntil([&] { return launcher.text() == keys; });
    }
    test::FakeFlowSeams fake;
    Launcher launcher;
    bool moves;
    Rect box{200, 150, 500, 400};
    int cameToNothing = 0;
    std::vector<Rect> moved;
};

TEST_F(OnScreen, TypingFiltersTheRowsTheArrowsWrapAndReturnLaunchesTheChosenApp) {
    ASSERT_TRUE(runUntil([] { return catalogue().apps().size() >= 7; }));
    Open o;
    ASSERT_TRUE(o.open());
    EXPECT_EQ(o.launcher.panel()->height(), 56);
    ASSERT_TRUE(o.type("test"));
    // Seven apps match: six rows, and the panel as tall as six rows make it.
    ASSERT_TRUE(runUntil([&] { return o.launcher.panel()->height() == 304; }));
    EXPECT_EQ(o.launcher.results().size(), 6U);
    EXPECT_EQ(o.launcher.selected(), 0);
    ASSERT_TRUE(XTools::pressKey("Up"));
    ASSERT_TRUE(runUntil([&] { return o.launcher.selected() == 5; }));
    ASSERT_TRUE(XTools::pressKey("Down"));
    ASSERT_TRUE(runUntil([&] { return o.launcher.selected() == 0; }));
    ASSERT_TRUE(XTools::pressKey("Down"));
    ASSERT_TRUE(runUntil([&] { return o.launcher.selected() == 1; }));

    ASSERT_TRUE(XTools::pressKey("ctrl+a"));
    ASSERT_TRUE(o.type("fix"));
    ASSERT_TRUE(runUntil([&] { return o.launcher.results().size() == 1 && o.launcher.panel()->height() == 104; }));
    EXPECT_EQ(o.launcher.results().front().name, "Test Fixed");
    EXPECT_EQ(o.launcher.selected(), 0);
    ASSERT_TRUE(XTools::pressKey("Return"));
    ASSERT_TRUE(runUntil([&] { return !o.fake.events.empty() && !o.launcher.isOpen(); }));
    ASSERT_FALSE(o.fake.events.empty());
    EXPECT_TRUE(o.fake.events.front().starts_with("open") && o.fake.events.front().ends_with(" com.quembly.livetests.Fixed"))
        << o.fake.events.front();
    EXPECT_EQ(o.cameToNothing, 0);
}

TEST_F(OnScreen, EscapeCtrlWAndAnEmptyReturnGiveTheBoxUpOnceEach) {
    ASSERT_TRUE(runUntil([] { return !catalogue().apps().empty(); }));
    const struct {
        const char* key;
        bool moves;
        const char* line;
    } cases[] = {
        {"Escape", false, "box abandoned by Esc in the launcher"},
        {"ctrl+w", false, "box abandoned: ⌘W or ⌘Q in the launcher"},
        {"ctrl+q", false, "box abandoned: ⌘W or ⌘Q in the launcher"},
        {"Return", false, "box abandoned: Return with nothing typed"},
        {"Return", true, "Return with nothing typed: the window in front is moved into the box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.moves ? " moving" : ""));
        const std::size_t before = countOf(log.text(), c.line);
        Open o(c.moves);
        // The program's own Ctrl+Q and Ctrl+W, as its menu has them, never take the launcher's keys.
        QAction quit, close;
        quit.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        close.setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
        int shortcuts = 0;
        for (QAction* a : {&quit, &close}) {
            a->setShortcutContext(Qt::ApplicationShortcut);
            o.launcher.panel()->addAction(a);
            QObject::connect(a, &QAction::triggered, [&] { ++shortcuts; });
        }
        ASSERT_TRUE(o.open());
        ASSERT_TRUE(XTools::pressKey(c.key));
        ASSERT_TRUE(runUntil([&] { return !o.launcher.isOpen(); }))
            << "typed \"" << o.launcher.text() << "\", " << shortcuts << " shortcuts, focus in the field: "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << "\n" << log.text();
        EXPECT_FALSE(o.launcher.panel()->isVisible());
        EXPECT_EQ(o.cameToNothing, 1);
        EXPECT_EQ(countOf(log.text(), c.line), before + 1) << log.text();
        EXPECT_EQ(o.moved, c.moves ? std::vector<Rect>{o.box} : std::vector<Rect>{});
        EXPECT_TRUE(o.fake.events.empty());
        EXPECT_EQ(shortcuts, 0);
    }
}

TEST_F(OnScreen, AClickOnARowLaunchesThatApp) {
    ASSERT_TRUE(runUntil([] { return !catalogue().apps().empty(); }));
    Open o;
    ASSERT_TRUE(o.open());
    ASSERT_TRUE(o.type("fix"));
    ASSERT_TRUE(runUntil([&] { return o.launcher.results().size() == 1 && o.launcher.panel()->height() == 104; }));
    const QRect panel = o.launcher.panel()->geometry();
    ASSERT_TRUE(XTools::clickAt(panel.x() + 100, panel.y() + 56 + 20));
    ASSERT_TRUE(runUntil([&] { return !o.fake.events.empty(); }));
    EXPECT_TRUE(o.fake.events.front().ends_with(" com.quembly.livetests.Fixed")) << o.fake.events.front();
    EXPECT_EQ(countOf(log.text(), "box abandoned"), 0U) << log.text();
}

TEST_F(OnScreen, ReturnWithTextAndNoRowBeepsAndKeepsTheLauncher) {
    ASSERT_TRUE(runUntil([] { return !catalogue().apps().empty(); }));
    Open o;
    ASSERT_TRUE(o.open());
    ASSERT_TRUE(o.type("zzqq"));
    EXPECT_TRUE(o.launcher.results().empty());
    ASSERT_TRUE(XTools::pressKey("Return"));
    ASSERT_TRUE(XTools::pressKey("x"));
    // The keys after it still reach the open launcher.
    ASSERT_TRUE(runUntil([&] { return o.launcher.text() == "zzqqx"; }));
    EXPECT_TRUE(o.launcher.isOpen());
    EXPECT_EQ(o.cameToNothing, 0);
}

TEST_F(OnScreen, TheAppInFrontIsFilledInAClickSelectsItWholeAndTheKeyboardGoingElsewhereGivesTheBoxUp) {
    ASSERT_TRUE(runUntil([] { return catalogue().apps().size() >= 7; }));
    // A window for the keyboard to go to later: one the window manager does not hold active.
    ulv::test::Xterm elsewhere("elsewhere", "40x10+1200+600");
    ASSERT_TRUE(elsewhere.opened());
    const auto launched = AppLaunch::launch("com.quembly.livetests.Bare.desktop", {});
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(launched));
    const std::optional<pid_t> pid = std::get<AppLaunch::Launched>(launched).pid;
    // By its identity: should it end first, its pid may be another test's process by the end.
    struct Ended {
        std::optional<Processes::Identity> process;
        ~Ended() {
            if (process && Processes::isSameProcess(*process)) ::kill(process->pid, SIGKILL);
        }
    } ended{pid ? Processes::identityOf(*pid) : std::nullopt};
    ASSERT_TRUE(runUntil([] { return XTools::activeWindowName() == "bare 1"; }));

    Open o;
    ASSERT_TRUE(o.open());
    EXPECT_EQ(o.launcher.text(), "Test Bare");
    EXPECT_EQ(o.launcher.filledIn(), "Test Bare");
    ASSERT_FALSE(o.launcher.results().empty());
    EXPECT_EQ(o.launcher.results()[std::size_t(o.launcher.selected())].name, "Test Bare");
    EXPECT_EQ(countOf(log.text(), "the launcher opened with Test Bare filled in"), 1U);

    auto* field = o.launcher.panel()->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    Releases releases;
    field->installEventFilter(&releases);
    // Opening selected the name; a click in the field selects it whole again.
    field->deselect();
    const QPoint middle = field->mapToGlobal(field->rect().center());
    ASSERT_TRUE(XTools::clickAt(middle.x() + 40, middle.y()));
    ASSERT_TRUE(runUntil([&] { return releases.count == 1 && field->selectedText() == "Test Bare"; }));
    // A drag of 4 points, past the end of the name, is no click: the name is not selected again.
    const QPoint past = field->mapToGlobal(QPoint(field->width() - 30, field->height() / 2));
    ASSERT_EQ(ulv::test::ChildProcess({"xdotool", "mousemove", std::to_string(past.x()), std::to_string(past.y()),
                                       "mousedown", "1", "mousemove", std::to_string(past.x() - 4),
                                       std::to_string(past.y()), "mouseup", "1"})
                  .wait(),
              0);
    ASSERT_TRUE(runUntil([&] { return releases.count == 2; }));
    ulv::test::runFor(0.2);
    EXPECT_TRUE(field->selectedText().isEmpty()) << field->selectedText().toStdString();
    EXPECT_TRUE(o.launcher.isOpen());

    ASSERT_TRUE(XTools::activate(elsewhere.number()));
    ASSERT_TRUE(runUntil([&] { return !o.launcher.isOpen(); }));
    EXPECT_EQ(o.cameToNothing, 1);
    EXPECT_EQ(countOf(log.text(), "box abandoned: the keyboard went elsewhere"), 1U) << log.text();
}

TEST_F(OnScreen, ANoticeStandsFourAndAHalfSecondsAndFadesWithoutAWord) {
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with a compositor" : "without a compositor");
        Compositor compositor(composited);
        BoxNotice notice;
        // Its timer may come a tenth of its time early, as the suite's timers may.
        const double soonest = BoxNotice::stands * 0.9;
        const Uptime shown = Uptime::now();
        notice.show("Couldn't place the window for Test Fixed here.", "No window appeared in time.", Rect(300, 200, 200, 80));
        ASSERT_EQ(notice.panels().size(), 1U);
        QWidget* panel = notice.panels().front();
        ASSERT_TRUE(runUntil([&] { return panel->isVisible(); }));
        // Wider than the box, as tall as its words, centred on the box.
        EXPECT_EQ(panel->width(), 280);
        EXPECT_EQ(panel->x() + panel->width() / 2, 400);
        if (composited) {
            ASSERT_TRUE(runUntil([&] { return notice.panels().empty() || panel->windowOpacity() < 1; }));
            EXPECT_GE(Uptime::now().since(shown), soonest);
        }
        ASSERT_TRUE(runUntil([&] { return notice.panels().empty(); }));
        EXPECT_GE(Uptime::now().since(shown), soonest);
        EXPECT_EQ(countOf(log.text(), "the notice in the box was closed"), 0U);
    }
}

TEST_F(OnScreen, ACloseButtonTakesItsNoticeAwayAtOnceAFailureIsSaidInTheBoxAndANewBoxTakesThemAll) {
    BoxNotice notice;
    notice.show("There's no window to move here.", "The active app has no movable window on this desktop.",
                Rect(100, 100, 400, 300));
    notice.show("Couldn't open a new window for <b>Test</b>.", "The app isn't responding. Nothing moved.",
                Rect(600, 100, 300, 200));
    ASSERT_EQ(notice.panels().size(), 2U);
    QWidget* first = notice.panels().front();
    ASSERT_TRUE(runUntil([&] { return first->isVisible() && notice.panels().back()->isVisible(); }));
    const QPoint button = first->geometry().topLeft() + QPoint(8 + 7, 8 + 7);
    ASSERT_TRUE(XTools::clickAt(button.x(), button.y()));
    ASSERT_TRUE(runUntil([&] { return notice.panels().size() == 1; }));
    EXPECT_EQ(countOf(log.text(), "the notice in the box was closed"), 1U);

    // Said in the box: the line in the log, the notice over the box, and the box come to nothing.
    Open o;
    o.launcher.sayInTheBox(BoxFailure::noWindowInTime, "Test Fixed", Rect(100, 100, 400, 300), false);
    EXPECT_EQ(countOf(log.text(), "said in the box: Couldn't place the window for Test Fixed here. No window appeared in time."),
              1U)
        << log.text();
    ASSERT_EQ(o.launcher.notice().panels().size(), 1U);
    EXPECT_EQ(o.launcher.notice().panels().front()->windowTitle(), "Couldn't place the window for Test Fixed here.");
    EXPECT_EQ(o.cameToNothing, 1);
    o.launcher.sayInTheBox(BoxFailure::appQuit, "Test Fixed", Rect(600, 100, 300, 200), false);
    ASSERT_EQ(o.launcher.notice().panels().size(), 2U);
    // Opening for a new box takes every notice away.
    ASSERT_TRUE(o.open());
    EXPECT_TRUE(o.launcher.notice().panels().empty());
}

}  // namespace
}  // namespace ulv::zentrel
