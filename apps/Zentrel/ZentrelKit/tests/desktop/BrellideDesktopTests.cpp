// Brellide as a person and the hub meet it, end to end on a private desktop with the tests' own apps
// installed in its data folder: the built bundle draws a box while Ctrl+Alt+Super are held and the
// pointer moves, opens the launcher when they are let go, opens the typed app's window in the box and
// asks the running app for a new one there; Escape, Ctrl+W, a click elsewhere and a change of the
// displays give boxes up; a failing box says why in a notice that goes; an empty Return moves the
// window in front. The hub's commands get the app's answers, its status item sits in the tray, and
// its settings window shows its parts. On failure a test shows the app's log.
#include "ZentrelCore/Notice/BoxFailure.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Link/SuiteLink.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Notices/Notices.h"
#include "Platform/PropertyList/Plist.h"
#include "Platform/Preferences/Preferences.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/EntriesFolders.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TestOutput.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <variant>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};

std::string run(std::vector<std::string> command) {
    return test::ChildProcess::run(std::move(command), std::nullopt, test::ChildProcess::Stream::discarded).output;
}

// The frames (outer corner and size, as xwininfo reads them) of the viewable windows titled so.
std::vector<Frame> framesTitled(const std::string& title) {
    std::vector<Frame> frames;
    for (std::uint32_t window : test::XTools::visibleWindowsTitled(title)) {
        const std::string info = run({"xwininfo", "-id", std::to_string(window)});
        std::smatch m;
        Frame f;
        const auto number = [&](const char* label) {
            const std::regex r(std::string(label) + R"(\s+(-?\d+))");
            return std::regex_search(info, m, r) ? std::stoi(m[1]) : -1;
        };
        f.x = number("Absolute upper-left X:");
        f.y = number("Absolute upper-left Y:");
        f.width = number("Width:");
        f.height = number("Height:");
        frames.push_back(f);
    }
    return frames;
}

// Whether a window of ours with that role stands on the screen (the overlays are the root's children).
bool shows(const std::string& role) {
    test::XClient x;
    for (std::uint32_t w : x.children(x.root()))
        if (test::XTools::property(w, "WM_WINDOW_ROLE").find("\"" + role + "\"") != std::string::npos &&
            run({"xwininfo", "-id", std::to_string(w)}).find("IsViewable") != std::string::npos)
            return true;
    return false;
}

// Within the placer's tolerance: the window stands in the box, its title bar aside.
bool inBox(const Frame& f, int x, int y, int w, int h) {
    constexpr int slack = 40;
    return std::abs(f.x - x) <= slack && std::abs(f.y - y) <= slack && std::abs(f.width - w) <= slack &&
           std::abs(f.height - h) <= slack + 10;
}

class Brellide : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        Notices::start();
        sandbox_.enter();
        fs::create_directories(sandbox_.path() + "/Applications");
        bundle_ = sandbox_.path() + "/Applications/Brellide.app";
        id_ = "com.quembly.zentrel.dev.x" + sandbox_.unique();
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_BRELLIDE_BUNDLE, bundle_, id_));
        const std::string apps = sandbox_.path() + "/data/applications";
        for (std::string kind : {"Menu", "Calculator"}) {
            std::string lower = kind;
            lower[0] = static_cast<char>(std::tolower(lower[0]));
            std::string text = "[Desktop Entry]\nType=Application\nName=Test " + kind + "\nExec=" + ULV_ZENTREL_TEST_APP +
                               " " + lower + "\nStartupWMClass=com.quembly.livetests." + kind + "\n";
            test::EntriesFolders::file(apps + "/com.quembly.livetests." + kind + ".desktop", text);
        }
        // An app that ends at once without a window: its box says so.
        test::EntriesFolders::file(apps + "/com.quembly.livetests.Broken.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Test Broken\nExec=true\n");
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << "--- the app's log ---\n" << log() << "--- end of the log ---\n";
        xdotool("keyup ctrl+alt+super");
        app_.reset();
        for (const char* title : {"menu 1", "menu 2", "menu 3", "calculator 1"})
            for (std::uint32_t w : test::XTools::visibleWindowsTitled(title)) {
                const std::string pid = test::XTools::property(w, "_NET_WM_PID");
                const auto at = pid.find("= ");
                if (at != std::string::npos) ::kill(std::stoi(pid.substr(at + 2)), SIGKILL);
            }
        test::XTools::deleteMonitor("right");
        test::XTools::deleteMonitor("left");
        run({"setxkbmap", "-layout", "us"});
    }

    std::string log() const { return test::contentOf(sandbox_.path() + "/state/Ulvastra/Logs/Zentrel.log"); }
    bool logged(const std::string& line, std::size_t from = 0) const { return log().find(line, from) != std::string::npos; }
    void start() {
        const std::size_t from = log().size();
        // The tests' own apps only: no data folder of the system's.
        const std::string none = sandbox_.path() + "/none";
        app_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{bundle_ + "/Contents/MacOS/Zentrel"},
                                                    sandbox_.childEnvironment({{"XDG_DATA_DIRS", none}}),
                                                    test::ChildProcess::Stream::inherited);
        ASSERT_GT(app_->pid(), 0);
        ASSERT_TRUE(runUntil([&] { return logged("launched: ", from); })) << "the app did not start";
    }
    // The screen's picture: kept in the test's own folder, or, as evidence, under test-output with a
    // name no other test uses.
    QImage screen(const std::string& name, bool evidence = false) {
        const fs::path picture = (evidence ? test::testOutput("ZentrelKit") : fs::path(sandbox_.path())) / (name + ".png");
        if (!test::XTools::pictureOfScreen(picture.string())) return {};
        return QImage(QString::fromStdString(picture.string()));
    }
    // Holds the keys at (x, y), draws to (x + w, y + h) and lets go; true once the launcher is open.
    // `watched`: the start dot is seen at once, and the veil after it, before the pointer moves.
    bool drawBox(int x, int y, int w, int h, bool watched = false) {
        const std::size_t from = log().size();
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
        xdotool("keydown ctrl+alt+super");
        if (watched) {
            EXPECT_TRUE(runUntil([] { return shows("zentrel.dot"); })) << "the start dot";
            EXPECT_TRUE(runUntil([] { return shows("zentrel.veil"); })) << "the veil";
        }
        // The veil shows after the start delay and then follows the pointer; the box is drawn when
        // the screen changes at its far corner.
        const QImage before = screen("box-before");
        xdotool("mousemove " + std::to_string(x + w) + " " + std::to_string(y + h));
        const bool drawn = runUntil([&] {
            const QImage now = screen("box-drawing");
            return !now.isNull() && now.pixelColor(x + w / 2, y) != before.pixelColor(x + w / 2, y);
        });
        xdotool("keyup ctrl+alt+super");
        // Keys typed next go to the launcher once it shows and holds the keyboard.
        test::XClient client;
        return drawn && runUntil([&] { return logged("box drawn: ", from); }) &&
               runUntil([&] { return !test::XTools::visibleWindowsTitled("Launcher").empty() && client.keyboardIsTaken(); });
    }
    void type(const std::string& text) { xdotool("type --delay 30 " + text); }
    void key(const std::string& name) { xdotool("key " + name); }
    Plist::Dictionary said() const {
        SuiteStatePreferences preferences;
        return SuiteStateFile(preferences).said(id_);
    }
    std::optional<Plist> saidKey(std::string_view key) const {
        const auto s = said();
        auto found = s.find(std::string(key));
        return found == s.end() ? std::optional<Plist>() : std::optional<Plist>(found->second);
    }
    std::optional<std::string> setKeys(std::string id, int modifiers, std::optional<std::int64_t> keyCode,
                                       std::string label = "") {
        auto sender = SuiteLink::sender();
        Plist::Dictionary values{{std::string(ControlProtocol::SetKeys::request), Plist(std::int64_t{7})},
                                 {std::string(ControlProtocol::SetKeys::id), Plist(id)},
                                 {std::string(ControlProtocol::SetKeys::modifiers), Plist(modifiers)}};
        if (keyCode) values[std::string(ControlProtocol::SetKeys::keyCode)] = Plist(*keyCode);
        if (!label.empty()) values[std::string(ControlProtocol::SetKeys::label)] = Plist(label);
        std::optional<LinkResult> answer;
        sender->send(SuiteCommand(ControlProtocol::Command::setKeys, values), id_, [&](LinkResult r) { answer = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        if (!answer || !std::holds_alternative<SuiteReply>(*answer)) return "no answer";
        const auto reply = std::get<SuiteReply>(*answer).values();
        if (reply.contains("refused")) return *reply.at("refused").asText();
        return std::nullopt;
    }

    test::Sandbox sandbox_{"brellide-desktop"};
    std::string bundle_;
    std::string id_;
    std::unique_ptr<test::ChildProcess> app_;
};

TEST_F(Brellide, HeldKeysDrawABoxAndTheTypedAppOpensInItThenAsksTheRunningAppForANewWindow) {
    start();
    ASSERT_TRUE(drawBox(300, 250, 500, 360, true));
    EXPECT_TRUE(logged("box drawn: (300, 250) 500 \u00D7 360")) << log();
    type("Test Me");
    key("Return");
    ASSERT_TRUE(runUntil([] { return !framesTitled("menu 1").empty(); }));
    EXPECT_TRUE(runUntil([] { return inBox(framesTitled("menu 1")[0], 300, 250, 500, 360); }));

    ASSERT_TRUE(drawBox(900, 200, 420, 300));
    type("Test Me");
    key("Return");
    EXPECT_TRUE(runUntil([] { return !framesTitled("menu 2").empty() && inBox(framesTitled("menu 2")[0], 900, 200, 420, 300); }))
        << "a new window, through its menu, in the second box";
    EXPECT_TRUE(inBox(framesTitled("menu 1")[0], 300, 250, 500, 360)) << "the first window stays";
}

TEST_F(Brellide, ABoxThatGetsNoWindowSaysWhyInANoticeThatGoesAfterFourAndAHalfSeconds) {
    start();
    ASSERT_TRUE(drawBox(400, 300, 500, 300));
    type("Test Bro");
    key("Return");
    ASSERT_TRUE(runUntil([&] { return logged("said in the box: "); })) << log();
    const std::string line = log().substr(log().find("said in the box: "));
    const std::string title = zentrel::BoxNoticeText::title("Test Broken", zentrel::BoxFailure::appQuit);
    ASSERT_EQ(line.rfind("said in the box: " + title + " ", 0), 0u) << line;
    ASSERT_TRUE(runUntil([&] { return !test::XTools::visibleWindowsTitled(title).empty(); })) << "the notice shows";
    const auto shown = std::chrono::steady_clock::now();
    screen("brellide-notice", true);
    ASSERT_TRUE(runUntil([&] { return test::XTools::visibleWindowsTitled(title).empty(); })) << "the notice goes";
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count(), 4.0) << "it stood its time";
}

TEST_F(Brellide, EscapeCtrlWAClickElsewhereAndADisplayChangeGiveTheBoxUp) {
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
    ASSERT_TRUE(test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    start();
    struct GivingUp {
        const char* what;
        std::function<void()> act;
        const char* line;
    };
    const std::vector<GivingUp> ways{
        {"Ctrl+W", [&] { key("ctrl+w"); }, "box abandoned: \u2318W or \u2318Q in the launcher"},
        {"Escape", [&] { key("Escape"); }, "box abandoned by Esc in the launcher"},
        {"a click elsewhere", [] { test::XTools::clickAt(1800, 1000); }, "box abandoned by a click"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::size_t from = log().size();
        ASSERT_TRUE(drawBox(200, 200, 400, 300));
        way.act();
        EXPECT_TRUE(runUntil([&] { return logged(way.line, from); })) << log().substr(from);
    }
    // The box's display goes while the launcher is open over it.
    const std::size_t from = log().size();
    ASSERT_TRUE(drawBox(1100, 200, 400, 300));
    ASSERT_TRUE(test::XTools::deleteMonitor("right"));
    EXPECT_TRUE(runUntil([&] { return logged("box abandoned: the displays changed", from); })) << log().substr(from);
}

// The wheel's notches are no clicks: scrolled elsewhere while the launcher shows, they leave the box
// as it was. With the trigger keys held, any key ends the box, also one the suite's key table lacks
// (Menu) and a letter of a layout whose first group is not Latin.
TEST_F(Brellide, ScrollNotchesLeaveTheBoxAndAnyKeyWithTheTriggerHeldEndsIt) {
    ASSERT_EQ(run({"setxkbmap", "-layout", "ru,us"}), "");
    // The notches go to another program's window (over the bare desktop the window manager turns
    // them into a change of desktop).
    test::Xterm other("scrolled over", "60x15+1300+650");
    ASSERT_TRUE(other.opened());
    start();
    ASSERT_TRUE(drawBox(250, 200, 450, 320));
    std::size_t from = log().size();
    xdotool("mousemove 1500 800");
    for (const char* notch : {"4", "5", "6", "7"}) xdotool(std::string("click ") + notch);
    key("Escape");
    ASSERT_TRUE(runUntil([&] { return logged("box abandoned by Esc in the launcher", from); })) << log().substr(from);
    EXPECT_FALSE(logged("box abandoned by a click", from)) << log().substr(from);

    for (const char* other : {"Menu", "Cyrillic_ef"}) {
        SCOPED_TRACE(other);
        from = log().size();
        xdotool("mousemove 400 300");
        xdotool("keydown ctrl+alt+super");
        ASSERT_TRUE(runUntil([] { return shows("zentrel.veil"); })) << "the veil";
        key(other);
        EXPECT_TRUE(runUntil([&] { return logged("box abandoned: a key was pressed with the trigger keys held", from); }))
            << log().substr(from);
        xdotool("keyup ctrl+alt+super");
        EXPECT_TRUE(runUntil([] { return !shows("zentrel.veil"); }));
    }
}

// The desktop's accessibility switch, as the accessibility bus holds it.
std::optional<bool> accessibilityOn() {
    QDBusMessage get = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.a11y.Status") << QString("IsEnabled");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

// Accessibility is switched on for a box's launch; a Brellide that quits without having launched
// anything leaves the switch as it found it.
TEST_F(Brellide, AQuitThatNeverLaunchedAnythingLeavesTheAccessibilitySwitchAsItWas) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    set << QString("org.a11y.Status") << QString("IsEnabled") << QVariant::fromValue(QDBusVariant(false));
    ASSERT_EQ(QDBusConnection::sessionBus().call(set).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(accessibilityOn(), false);
    start();
    const std::size_t from = log().size();
    ASSERT_TRUE(app_->endBy(SIGTERM)) << log();
    EXPECT_FALSE(logged("accessibility switched on", from)) << log().substr(from);
    EXPECT_EQ(accessibilityOn(), false);
}

TEST_F(Brellide, AnEmptyReturnMovesTheWindowInFrontWhenTheSettingSaysSo) {
    start();
    ASSERT_TRUE(drawBox(300, 250, 500, 360));
    type("Test Calc");
    key("Return");
    ASSERT_TRUE(runUntil([] { return !framesTitled("calculator 1").empty(); }));
    app_->endBy(SIGTERM);
    ASSERT_EQ(Preferences(id_).setValue("emptyReturnMovesWindow", Plist(true)), std::nullopt);
    start();
    ASSERT_TRUE(drawBox(700, 300, 450, 320));
    // The field comes filled in with the app in front; emptied, Return moves that app's window.
    key("ctrl+a");
    key("BackSpace");
    key("Return");
    EXPECT_TRUE(runUntil([] {
        const auto frames = framesTitled("calculator 1");
        return frames.size() == 1 && inBox(frames[0], 700, 300, 450, 320);
    }));
    EXPECT_TRUE(logged("Return with nothing typed: the window in front is moved into the box")) << log();
}

TEST_F(Brellide, TheHubsCommandsTheStatusItemAndTheSettingsWindow) {
    start();
    ASSERT_TRUE(runUntil([&] { return saidKey(ControlProtocol::Key::enabled) == Plist(true); }));
    EXPECT_EQ(saidKey(ControlProtocol::Key::permissions), Plist("ok"));
    const auto keys = saidKey(ControlProtocol::Key::keys);
    ASSERT_TRUE(keys && keys->asArray() && keys->asArray()->size() == 1);
    const auto* entry = keys->asArray()->front().asDictionary();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->at("id"), Plist("Zentrel.draw"));
    EXPECT_EQ(entry->at("modifiers"), Plist(11));

    // The listener answers for an id the app does not list, in the suite's words.
    EXPECT_EQ(setKeys("Zentrel.other", 3, std::nullopt), "This app has no shortcut named Zentrel.other.");
    EXPECT_EQ(setKeys("Zentrel.draw", 2, std::nullopt), "Hold at least two modifier keys, or press a modifier with another key.");
    EXPECT_EQ(setKeys("Zentrel.draw", 0, 122), "Add a modifier key. Hold it while you draw the box, then release it to finish.");
    EXPECT_EQ(setKeys("Zentrel.draw", 3, 11, "B"), std::nullopt);
    EXPECT_TRUE(runUntil([&] { return logged("a box is begun by the shortcut Ctrl+Alt+B"); })) << log();
    EXPECT_EQ(setKeys("Zentrel.draw", 5, std::nullopt), std::nullopt);
    EXPECT_TRUE(runUntil([&] { return logged("the keys to hold are now "); })) << log();

    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("disable")));
    EXPECT_TRUE(runUntil([&] { return saidKey(ControlProtocol::Key::enabled) == Plist(false); }));
    EXPECT_TRUE(logged("switched off: holding the keys draws nothing"));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("settings")));
    ASSERT_TRUE(runUntil([] { return !test::XTools::visibleWindowsTitled("Brellide Settings").empty(); }));
    const std::uint32_t window = test::XTools::visibleWindowsTitled("Brellide Settings").front();
    EXPECT_NE(test::XTools::property(window, "WM_WINDOW_ROLE").find("suite.settings"), std::string::npos);
    EXPECT_NE(test::XTools::property(window, "_SUITE_PARTS").find("zentrel.move"), std::string::npos) << "its pressable parts";
    // The off note in orange stands in the window's picture.
    const Frame f = framesTitled("Brellide Settings").front();
    bool orange = false;
    ASSERT_TRUE(runUntil([&] {
        const QImage image = screen("brellide-settings-window", true);
        for (int y = f.y; y < f.y + f.height && !orange; ++y)
            for (int x = f.x; x < f.x + f.width && !orange; ++x) {
                const QColor c = image.pixelColor(x, y);
                orange = c.red() > 200 && c.green() > 100 && c.green() < 180 && c.blue() < 60;
            }
        return orange;
    })) << "the note \"Turn on Brellide in Ulvastra to use its key combinations.\"";
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id_), std::string("enable")));
    EXPECT_TRUE(runUntil([&] { return saidKey(ControlProtocol::Key::enabled) == Plist(true); }));

    // Its check box, pressed as assistive technology presses it, changes the setting.
    const auto element = AXWindows::element(window, app_->pid(), 1.0f);
    ASSERT_TRUE(element);
    std::optional<AXUIElement> box;
    for (const AXUIElement& part : AXRead::children(*element))
        if (AXRead::string(part, "AXIdentifier") == "zentrel.move") box = part;
    ASSERT_TRUE(box) << "the window publishes \"zentrel.move\"";
    EXPECT_EQ(AX::performAction(*box, "AXPress"), AXError::success);
    EXPECT_TRUE(runUntil([&] { return logged("Return on an empty field now moves the window in front into the box"); })) << log();
    EXPECT_EQ(Preferences(id_).valueForKey("emptyReturnMovesWindow"), Plist(true));

    const char* tray = std::getenv("ULV_TRAY_PID");
    ASSERT_TRUE(tray) << "the desktop has no tray host";
    test::XClient x;
    EXPECT_TRUE(runUntil([&] { return x.embeds(static_cast<pid_t>(std::stol(tray)), app_->pid()); })) << "the status item is in the tray";
}

// The status item as a person uses it: a click on it in the tray opens its menu there, and the
// menu's last item, Quit, ends the app.
TEST_F(Brellide, AClickOnTheStatusItemInTheTrayOpensItsMenuWhoseQuitEndsTheApp) {
    start();
    const char* tray = std::getenv("ULV_TRAY_PID");
    ASSERT_TRUE(tray) << "the desktop has no tray host";
    test::XClient x;
    std::optional<std::uint32_t> icon;
    ASSERT_TRUE(runUntil([&] { return (icon = x.embedded(static_cast<pid_t>(std::stol(tray)), app_->pid())).has_value(); }))
        << "the status item is in the tray";
    std::optional<std::array<int, 4>> at;
    ASSERT_TRUE(runUntil([&] { return (at = x.rootGeometry(*icon)) && (*at)[2] > 0 && (*at)[3] > 0; }));
    const int cx = (*at)[0] + (*at)[2] / 2, cy = (*at)[1] + (*at)[3] / 2;

    // The menu: a pop-up of the app's own, mapped beside the item.
    const auto menu = [&]() -> std::optional<std::array<int, 4>> {
        for (std::uint32_t w : x.children(x.root())) {
            if (x.pidOf(w) != app_->pid()) continue;
            const std::string info = run({"xwininfo", "-id", std::to_string(w)});
            if (info.find("IsViewable") == std::string::npos || info.find("Override Redirect State: yes") == std::string::npos)
                continue;
            if (auto g = x.rootGeometry(w); g && (*g)[2] > 20 && (*g)[3] > 20) return g;
        }
        return std::nullopt;
    };
    ASSERT_FALSE(menu()) << "no menu before the click";
    ASSERT_TRUE(test::XTools::clickAt(cx, cy));
    std::optional<std::array<int, 4>> shown;
    ASSERT_TRUE(runUntil([&] { return (shown = menu()).has_value(); })) << "the menu opens on the click\n" << log();
    EXPECT_LE(std::abs((*shown)[0] - cx), 60 + (*shown)[2]) << "beside the item";
    EXPECT_LE(std::abs((*shown)[1] - cy), 60 + (*shown)[3]) << "beside the item";
    ASSERT_TRUE(runUntil([&] { return x.keyboardIsTaken(); })) << "the open menu takes the keys";

    // Up from no chosen item comes round to the last one, Quit.
    xdotool("key Up");
    xdotool("key Return");
    const auto ended = app_->endsWithin(std::chrono::seconds(20));
    ASSERT_TRUE(ended) << "Quit ends Brellide\n" << log();
    EXPECT_EQ(*ended, 0);
}

}  // namespace
}  // namespace ulv
