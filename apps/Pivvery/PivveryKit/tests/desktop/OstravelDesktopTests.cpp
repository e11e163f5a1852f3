// Ostravel as a person and the hub meet it, end to end on a private desktop of two monitors: the
// built bundle draws a ring round the pointer, lets it fade when the pointer rests, marks clicks with
// a ripple in the button's colour while the click still reaches the xterm under it, shows a mark
// near a screen's edge on both monitors and rebuilds its overlays when a monitor comes; with a
// compositing manager (xcompmgr) and without one. The hub's commands get the app's answers, and the
// tour the hub asks for is walked as a person walks it. On failure a test shows the app's log.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Capture/Capture.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Ui/Screen.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/Accessible.h"
#include "TestSupportKit/ClickRecordingXterm.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"

#include <QColor>
#include <xcb/xcb.h>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <variant>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

const QColor ringColour(0xFF, 0xD6, 0x0A);  // the standard highlight colour
const QColor leftColour(0x0A, 0x84, 0xFF);
const QColor otherColour(0xFF, 0x45, 0x3A);
constexpr int ringRadius = 33;  // of a 72-point ring with a 5-point line, along its middle

// Whether the pixel is the colour laid over one of the backgrounds at some opacity from `least`.
bool blendOf(const QColor& pixel, const QColor& colour, const std::vector<QColor>& backgrounds, double least) {
    for (const QColor& bg : backgrounds)
        for (double a = least; a <= 1.0001; a += 0.05) {
            const auto part = [&](int c, int b) { return a * c + (1 - a) * b; };
            if (std::abs(pixel.red() - part(colour.red(), bg.red())) <= 30 &&
                std::abs(pixel.green() - part(colour.green(), bg.green())) <= 30 &&
                std::abs(pixel.blue() - part(colour.blue(), bg.blue())) <= 30)
                return true;
        }
    return false;
}

class Ostravel : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        test::ensureApplication();
        Notices::start();
        sandbox_.enter();
        fs::create_directories(sandbox_.path() + "/Applications");
        bundle_ = sandbox_.path() + "/Applications/Ostravel.app";
        id_ = "com.quembly.pivvery.dev.x" + sandbox_.unique();
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_OSTRAVEL_BUNDLE, bundle_, id_));
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
        if (GetParam()) {
            compositor_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{"xcompmgr"},
                                                               sandbox_.childEnvironment({}), test::ChildProcess::Stream::inherited);
            ASSERT_TRUE(runUntil(UiScreen::compositorRuns)) << "no compositing manager";
        }
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << "--- the app's log ---\n" << log() << "--- end of the log ---\n";
        app_.reset();
        compositor_.reset();
        test::XTools::deleteMonitor("right");
        test::XTools::deleteMonitor("left");
    }

    std::string log() const { return test::contentOf(sandbox_.path() + "/state/Ulvastra/Logs/Pivvery.log"); }
    // With `readable`, the app shows its windows on the accessibility bus, where a test reads where
    // its buttons stand.
    void start(bool readable = false) {
        std::map<std::string, std::string> also;
        if (readable) also["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        app_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{bundle_ + "/Contents/MacOS/Pivvery"},
                                                    sandbox_.childEnvironment(also), test::ChildProcess::Stream::inherited);
        ASSERT_GT(app_->pid(), 0);
        if (readable) readable_.emplace(app_->pid());
        ASSERT_TRUE(runUntil([&] { return log().find("launched: ") != std::string::npos; })) << "the app did not start";
    }
    // What the screen shows now, read in this process: a ripple lasts a moment, and a picture taken by
    // another program and read back from a file can come too late for it on a busy machine.
    static QImage screen() {
        // The whole root, every monitor on it.
        auto taken = Capture::ofScreen(Capture::Area{0, 0, 1 << 15, 1 << 15}, X11::Deadline::after(2));
        const auto* picture = std::get_if<Capture::Picture>(&taken);
        if (!picture) return {};
        const Capture::Image& image = picture->image;
        return QImage(image.rgba.data(), image.width, image.height, 4 * image.width, QImage::Format_RGBA8888)
            .convertToFormat(QImage::Format_RGB32);
    }
    // Moves the pointer there as a mouse does (an absolute move is a warp no device reports).
    static void moveTo(int x, int y) { xdotool("mousemove " + std::to_string(x - 1) + " " + std::to_string(y) + " mousemove_relative 1 0"); }
    // The desktop's own background (black, or a compositor's grey), where nothing ever stands.
    static QColor desktop(const QImage& image) { return image.pixelColor(950, 1070); }
    // Whether the points (top-left) show the colour, blended with the backgrounds when it may be.
    bool show(const std::vector<QPoint>& points, const QColor& colour, double least) {
        const QImage image = screen();
        if (image.isNull()) return false;
        for (const QPoint& p : points)
            if (!blendOf(image.pixelColor(p), colour, {desktop(image), Qt::white}, least)) return false;
        return true;
    }
    bool background(const std::vector<QPoint>& points) {
        const QImage image = screen();
        if (image.isNull()) return false;
        for (const QPoint& p : points)
            if (image.pixelColor(p) != desktop(image)) return false;
        return true;
    }
    // Whether some point within the distance of the centre shows the colour.
    bool somewhereNear(QPoint centre, int distance, const QColor& colour) {
        const QImage image = screen();
        for (int dy = -distance; dy <= distance; ++dy)
            for (int dx = -distance; dx <= distance; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image.rect().contains(p) && blendOf(image.pixelColor(p), colour, {desktop(image), Qt::white}, 0.25)) return true;
            }
        return false;
    }
    double opacity() const { return GetParam() ? 0.45 : 1; }

    test::Sandbox sandbox_{"ostravel-desktop"};
    std::string bundle_;
    std::string id_;
    std::unique_ptr<test::ChildProcess> compositor_;
    std::unique_ptr<test::ChildProcess> app_;
    // The app as the accessibility bus shows it, over one connection for the whole test.
    std::optional<test::Accessible> readable_;
};

TEST_P(Ostravel, TheRingFollowsFadesAtRestMarksClicksAndReachesBothMonitors) {
    // One monitor first, the left half; the right comes later.
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
    ASSERT_TRUE(runUntil([] { return Screens::displayBounds().size() == 1 && Screens::displayBounds()[0].width() == 960; }));
    test::ClickRecordingXterm xterm(sandbox_.path(), "60x20+100+500");
    ASSERT_TRUE(xterm.opened());
    start();

    moveTo(400, 300);
    const std::vector<QPoint> ring{{400 + ringRadius, 300}, {400 - ringRadius, 300}, {400, 300 + ringRadius}};
    EXPECT_TRUE(runUntil([&] { return show(ring, ringColour, opacity()); })) << "the ring round the pointer";
    const auto rested = std::chrono::steady_clock::now();
    EXPECT_TRUE(runUntil([&] { return background(ring); }, 6)) << "faded at rest";
    EXPECT_GE(std::chrono::steady_clock::now() - rested, std::chrono::milliseconds(2000)) << "not before the wait";

    // Clicks on the xterm: a ripple of the button's colour, and the click still reaches the xterm.
    moveTo(300, 600);
    xdotool("click 1");
    // Read early in the ripple's 0.45 s, as often as a picture can be had.
    EXPECT_TRUE(runUntil([&] { return somewhereNear({300, 600}, 45, leftColour); }, 0.5)) << "a left click's ripple";
    EXPECT_TRUE(runUntil([&] { return xterm.seen().find('p') != std::string::npos; })) << "the click reached the xterm";
    test::runUntil([] { return false; }, 0.6);
    moveTo(320, 620);
    xdotool("click 3");
    EXPECT_TRUE(runUntil([&] { return somewhereNear({320, 620}, 45, otherColour); }, 0.5)) << "a right click's ripple";

    // The right monitor comes: a ring 20 points from the border shows on both.
    moveTo(940, 300);
    const std::vector<QPoint> across{{940 - ringRadius, 300}, {940 + ringRadius, 300}};
    EXPECT_TRUE(runUntil([&] { return show({across[0]}, ringColour, opacity()); }));
    EXPECT_FALSE(show({across[1]}, ringColour, opacity())) << "no screen there yet";
    ASSERT_TRUE(test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    moveTo(941, 300);
    moveTo(940, 300);
    EXPECT_TRUE(runUntil([&] { return show(across, ringColour, opacity()); })) << "on both monitors";
    const fs::path folder = fs::path(ULV_BINARY_DIR) / "test-output" / "PivveryKit";
    fs::create_directories(folder);
    test::XTools::pictureOfScreen((folder / (GetParam() ? "ostravel-composited.png" : "ostravel-shaped.png")).string());

    ASSERT_TRUE(test::XTools::deleteMonitor("right"));
    moveTo(941, 300);
    moveTo(940, 300);
    EXPECT_TRUE(runUntil([&] { return !show({across[1]}, ringColour, opacity()) && show({across[0]}, ringColour, opacity()); }))
        << "the right monitor's overlay is gone";
}

// The names of the app's threads that paint layers.
std::vector<std::string> paintingThreads(pid_t pid) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("layers.paint")) found.push_back(name);
    }
    return found;
}

TEST_P(Ostravel, ARingAndItsRipplesArePaintedWithoutAPoolOfPaintingThreadsMovingOrAtRest) {
    start();
    moveTo(400, 300);
    ASSERT_TRUE(runUntil([&] { return show({{400 + ringRadius, 300}}, ringColour, opacity()); }));
    EXPECT_EQ(paintingThreads(app_->pid()), std::vector<std::string>{}) << "at rest";
    for (int i = 0; i < 5; ++i) {
        xdotool("mousemove_relative 40 25 sleep 0.02 click 1 sleep 0.02 mousemove_relative 10 5 click 3");
        EXPECT_EQ(paintingThreads(app_->pid()), std::vector<std::string>{}) << "moving and clicking";
    }
    EXPECT_TRUE(runUntil([&] { return somewhereNear({650, 450}, 45, otherColour); }, 1)) << "the last ripple";
    test::runFor(0.6);
    EXPECT_EQ(paintingThreads(app_->pid()), std::vector<std::string>{}) << "after the ripples";
}

INSTANTIATE_TEST_SUITE_P(Desktops, Ostravel, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "composited" : "plain"; });

// A compositing manager that comes and goes under a running Ostravel, as a person starts and kills
// one: after each change the screen away from the ring reads as it did without Ostravel under the
// same desktop, and the ring is blended while a compositor runs and opaque in its shape while none
// does.
class OstravelAndAComingCompositor : public Ostravel {
protected:
    std::unique_ptr<test::ChildProcess> compositor() {
        return std::make_unique<test::ChildProcess>(std::vector<std::string>{"xcompmgr"}, sandbox_.childEnvironment({}),
                                                    test::ChildProcess::Stream::discarded);
    }
    // Two pictures in a row alike: the screen has settled.
    QImage settled() {
        QImage before = screen(), now;
        const bool same = runUntil([&] {
            now = screen();
            return !now.isNull() && now == std::exchange(before, now);
        });
        return same ? now : QImage();
    }
};

// The part of the screen compared: all but the tray host's corner.
const QRect compared(0, 40, 1400, 1040);

// Whether `image` reads as `reference` everywhere compared but on the ring round `centre`.
bool asWithoutTheRing(const QImage& image, const QImage& reference, QPoint centre) {
    if (image.isNull() || reference.isNull() || image.size() != reference.size()) return false;
    for (int y = compared.top(); y <= compared.bottom(); ++y)
        for (int x = compared.left(); x <= compared.right(); ++x) {
            const int dx = x - centre.x(), dy = y - centre.y();
            const int d2 = dx * dx + dy * dy;
            if (d2 > (ringRadius - 8) * (ringRadius - 8) && d2 < (ringRadius + 8) * (ringRadius + 8)) continue;
            const QColor a = image.pixelColor(x, y), b = reference.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > 6 || std::abs(a.green() - b.green()) > 6 || std::abs(a.blue() - b.blue()) > 6)
                return false;
        }
    return true;
}

bool near(const QColor& a, const QColor& b, int by) {
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
}

TEST_P(OstravelAndAComingCompositor, ACompositorStartedAndKilledMidRunLeavesTheScreenAsItWasAwayFromTheRing) {
    {
        UserDefaultsStore defaults(id_);
        defaults.set(Plist(false), "hideWhenStill");
    }
    test::ClickRecordingXterm xterm(sandbox_.path(), "60x20+100+200");
    ASSERT_TRUE(xterm.opened());
    const QPoint centre(400, 300);
    moveTo(centre.x(), centre.y());
    // The desktop without Ostravel, without a compositor and with one.
    const QImage plain = settled();
    auto running = compositor();
    ASSERT_TRUE(runUntil(UiScreen::compositorRuns));
    QImage composited;
    ASSERT_TRUE(runUntil([&] { return !(composited = settled()).isNull() && desktop(composited) != desktop(plain); }))
        << "the compositor paints the desktop";
    running->kill();
    ASSERT_TRUE(runUntil([&] { return !UiScreen::compositorRuns() && asWithoutTheRing(screen(), plain, centre); }));

    start();
    moveTo(centre.x(), centre.y());
    const QPoint onRing = centre + QPoint(ringRadius, 0);
    // Opaque in its shape, and nothing else of the screen covered.
    const auto shaped = [&] {
        const QImage image = screen();
        return !image.isNull() && near(image.pixelColor(onRing), ringColour, 12) && asWithoutTheRing(image, plain, centre);
    };
    // At the ring's opacity over what lies beneath, and nothing else of the screen changed.
    const auto blended = [&] {
        const QImage image = screen();
        if (image.isNull()) return false;
        const QColor pixel = image.pixelColor(onRing);
        return !near(pixel, ringColour, 40) && blendOf(pixel, ringColour, {composited.pixelColor(onRing)}, 0.3) &&
               asWithoutTheRing(image, composited, centre);
    };
    EXPECT_TRUE(runUntil(shaped)) << "the ring before any compositor";
    for (int round = 0; round < 3; ++round) {
        running = compositor();
        ASSERT_TRUE(runUntil(UiScreen::compositorRuns));
        EXPECT_TRUE(runUntil(blended)) << "blended once a compositor came, round " << round;
        running->kill();
        ASSERT_TRUE(runUntil([] { return !UiScreen::compositorRuns(); }));
        EXPECT_TRUE(runUntil(shaped)) << "shaped once it went, round " << round;
    }
    const fs::path folder = fs::path(ULV_BINARY_DIR) / "test-output" / "PivveryKit";
    fs::create_directories(folder);
    test::XTools::pictureOfScreen((folder / "ostravel-compositor-gone.png").string());
}

INSTANTIATE_TEST_SUITE_P(Desktops, OstravelAndAComingCompositor, testing::Values(false));

// The pointer as a hand moves it: a quick jiggle that ends where it began, wheel turns, and a
// pointer another program really holds.
class OstravelAndTheHand : public Ostravel {
protected:
    bool saysHeld() const { return log().find("the pointer is held by an app") != std::string::npos; }
};

TEST_P(OstravelAndTheHand, AJiggleThenAClickRipplesWheelTurnsAreNoMovesAndAPointerHeldByAGrabMarksNoClick) {
    test::ClickRecordingXterm xterm(sandbox_.path(), "60x20+100+500");
    ASSERT_TRUE(xterm.opened());
    start();
    moveTo(300, 600);
    ASSERT_TRUE(runUntil([&] { return show({{300 + ringRadius, 600}}, ringColour, opacity()); })) << "the ring at the pointer";

    // Six moves of 3 px and straight back, 60 ms apart, then a click: each reads as a jiggle that
    // ends where it began, and the click is marked.
    std::string jiggle;
    for (int i = 0; i < 6; ++i) jiggle += "mousemove_relative 3 0 mousemove_relative -- -3 0 sleep 0.06 ";
    xdotool(jiggle + "click 1");
    EXPECT_TRUE(runUntil([&] { return somewhereNear({300, 600}, 45, leftColour); }, 1)) << "the click after the jiggle ripples";
    EXPECT_TRUE(runUntil([&] { return xterm.seen().find('p') != std::string::npos; })) << "and reaches the xterm";
    EXPECT_FALSE(saysHeld());

    // The wheel turned, as the hand scrolls, with the pointer still: never a movement without the pointer.
    test::runFor(0.6);
    for (int i = 0; i < 4; ++i) xdotool("click 4 sleep 0.06 click 5 sleep 0.06 click 6 sleep 0.06");
    moveTo(320, 620);
    xdotool("click 3");
    EXPECT_TRUE(runUntil([&] { return somewhereNear({320, 620}, 45, otherColour); }, 1)) << "the click after the wheel ripples";
    EXPECT_FALSE(saysHeld());

    // Another program grabs the pointer confined to a window of one pixel: the mouse moves, the
    // pointer does not, and its clicks are that program's, unmarked.
    test::runFor(0.6);
    test::XClient holder;
    const std::uint32_t pin = xcb_generate_id(holder.raw());
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(holder.raw(), 0, pin, holder.root(), 600, 400, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(holder.raw(), pin);
    ASSERT_TRUE(holder.sync());
    auto* grabbed = xcb_grab_pointer_reply(holder.raw(),
                                           xcb_grab_pointer(holder.raw(), 0, pin, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                            XCB_GRAB_MODE_ASYNC, pin, XCB_NONE, XCB_CURRENT_TIME),
                                           nullptr);
    ASSERT_TRUE(grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS);
    std::free(grabbed);
    for (int i = 0; i < 6; ++i) xdotool("mousemove_relative 4 3 sleep 0.06");
    EXPECT_TRUE(runUntil([&] { return saysHeld(); })) << "found held";
    xdotool("click 1");
    EXPECT_FALSE(runUntil([&] { return somewhereNear({600, 400}, 45, leftColour); }, 0.6)) << "no ripple while held";
    xcb_ungrab_pointer(holder.raw(), XCB_CURRENT_TIME);
    ASSERT_TRUE(holder.sync());
}

INSTANTIATE_TEST_SUITE_P(Desktops, OstravelAndTheHand, testing::Values(false));

class OstravelAndTheHub : public Ostravel {};

TEST_P(OstravelAndTheHub, SetKeysIsRefusedPermissionsAreOkDisableSwitchesItOffAndTheIconHides) {
    start();
    const auto said = [&](std::string_view key) {
        SuiteStatePreferences preferences;
        const Plist::Dictionary s = SuiteStateFile(preferences).said(id_);
        auto found = s.find(std::string(key));
        return found == s.end() ? std::optional<Plist>() : std::optional<Plist>(found->second);
    };
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));
    EXPECT_EQ(said(ControlProtocol::Key::permissions), Plist("ok"));
    auto sender = SuiteLink::sender();
    Plist::Dictionary values{{std::string(ControlProtocol::SetKeys::request), Plist(std::int64_t{3})},
                             {std::string(ControlProtocol::SetKeys::id), Plist("Pointer.shortcut")},
                             {std::string(ControlProtocol::SetKeys::modifiers), Plist(SuiteKeys::control)},
                             {std::string(ControlProtocol::SetKeys::keyCode), Plist(std::int64_t{40})}};
    std::optional<LinkResult> answer;
    sender->send(SuiteCommand(ControlProtocol::Command::setKeys, values), id_, [&](LinkResult r) { answer = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(*answer));
    const auto reply = std::get<SuiteReply>(*answer).values();
    ASSERT_TRUE(reply.contains("refused"));
    EXPECT_EQ(*reply.at("refused").asText(), "This app has no configurable shortcuts.");

    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("disable")));
    EXPECT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(false); }));
    moveTo(400, 300);
    test::runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(show({{400 + ringRadius, 300}}, ringColour, 0.3)) << "nothing drawn while off";
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("enable")));
    EXPECT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));

    // The icon hides while the hub runs (this test holds the hub's name on its desktop's own bus).
    const char* tray = std::getenv("ULV_TRAY_PID");
    ASSERT_TRUE(tray) << "the desktop has no tray host";
    test::XClient x;
    const auto inTray = [&] { return x.embeds(static_cast<pid_t>(std::stol(tray)), app_->pid()); };
    ASSERT_TRUE(runUntil(inTray)) << "the status item is in the tray";
    ASSERT_TRUE(BusName::claim(Suite::hub()));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("hide-icon")));
    EXPECT_TRUE(runUntil([&] { return !inTray(); })) << "hidden";
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("show-icon")));
    EXPECT_TRUE(runUntil(inTray)) << "shown again";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OstravelAndTheHub, testing::Values(false));

// The tour as the hub plays it and a person walks it: its card's button, a move, a click.
class OstravelTour : public Ostravel {
protected:
    // What the app has stored under the key now.
    std::optional<Plist> stored(const char* key) const { return UserDefaultsStore(id_).object(key); }
    bool showing(int step) const { return log().find("tour: showing step " + std::to_string(step) + "\n") != std::string::npos; }
    // The frame of the app's tour card (top-left), none while there is none.
    std::optional<QRect> card() {
        test::XClient x;
        for (std::uint32_t w : x.children(x.root())) {
            if (x.pidOf(w) != app_->pid()) continue;
            if (test::XTools::property(w, "WM_WINDOW_ROLE").find("\"suite.tour.card\"") == std::string::npos) continue;
            const auto corner = x.frameCorner(w);
            const auto size = x.frameSize(w);
            if (corner && size) return QRect(corner->first, corner->second, size->first, size->second);
        }
        return std::nullopt;
    }
    // The middle of the card's button of that title where the app lays it out, read from the
    // accessibility bus as the click is about to be made (the card springs in drawn scaled, so its
    // pixels are not yet where the button takes clicks); none while no card shows it.
    std::optional<QPoint> button(const QString& title) {
        const auto frame = card();
        const auto at = readable_ ? readable_->extents("push button", title) : std::nullopt;
        if (!frame || !at) return std::nullopt;
        const QRect box((*at)[0], (*at)[1], (*at)[2], (*at)[3]);
        if (!frame->contains(box)) return std::nullopt;
        return box.center();
    }
};

TEST_P(OstravelTour, TheTourSwitchesTheFeatureOnForTheWalkMovesOnAtAMoveAndAClickOffItsCardAndGivesTheSwitchesBack) {
    {
        // The app off and its clicks off; the highlight on, as it stands.
        UserDefaultsStore defaults(id_);
        defaults.set(Plist(false), "enabled");
        defaults.set(Plist(false), "clicksOn");
    }
    start(true);
    auto sender = SuiteLink::sender();
    std::optional<LinkResult> asked;
    sender->send(SuiteCommand(ControlProtocol::Command::tour, {}), id_, [&](LinkResult r) { asked = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return asked.has_value(); }));
    std::optional<QPoint> press;
    ASSERT_TRUE(runUntil([&] { return showing(0) && (press = button("Show Me")); })) << "the hello card and its button";
    ASSERT_TRUE(test::XTools::clickAt(press->x(), press->y()));
    EXPECT_TRUE(runUntil([&] { return stored("enabled") == Plist(true) && stored("clicksOn") == Plist(true); }))
        << "switched on for the walk";
    ASSERT_TRUE(runUntil([&] { return showing(2); })) << "the move step";
    const auto frame = card();
    ASSERT_TRUE(frame);

    // Away from the card, where the ring shows once the overlays have come.
    const QPoint away = frame->left() > 500 ? QPoint(250, frame->center().y()) : QPoint(frame->right() + 250, frame->center().y());
    moveTo(away.x(), away.y());
    EXPECT_TRUE(runUntil([&] { return showing(3); })) << "a move moves it on";
    EXPECT_TRUE(runUntil([&] { return show({away + QPoint(ringRadius, 0)}, ringColour, opacity()); })) << "the ring shows";

    // A click on the card is not the click the step waits for; one off it is.
    const QPoint onCard(frame->left() + 12, frame->center().y());
    ASSERT_TRUE(test::XTools::clickAt(onCard.x(), onCard.y()));
    test::runFor(0.8);
    EXPECT_FALSE(showing(4)) << "a click on the card";
    moveTo(away.x(), away.y() + 100);
    xdotool("click 1");
    ASSERT_TRUE(runUntil([&] { return showing(4) && (press = button("Done")); })) << "the done card, after a click off the card";
    ASSERT_TRUE(test::XTools::clickAt(press->x(), press->y()));

    EXPECT_TRUE(runUntil([&] { return stored("tourDone") == Plist(true); })) << "the tour ended done";
    EXPECT_TRUE(runUntil([&] { return stored("enabled") == Plist(false) && stored("clicksOn") == Plist(false); }))
        << "the switches the user had";
    EXPECT_NE(stored("highlightOn"), Plist(false)) << "the highlight left on";
    EXPECT_TRUE(runUntil([&] { return !card() || !button("Done"); })) << "the card is gone";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OstravelTour, testing::Values(false));

}  // namespace
}  // namespace ulv
