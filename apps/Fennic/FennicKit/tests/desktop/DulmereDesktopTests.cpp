// Dulmere as a person uses it, end to end on a private desktop: the built bundle beside real xterms,
// driven by the X server's test extension through xdotool. A trigger click on a title bar rolls a
// window up and a double-click on its strip rolls it down; Shift-Control-W and Shift-Control-A; other
// suite apps' requests; Super-M after a press on a strip; a peer playing the hub switches the app and
// its keys; a crash and a plain quit; the settings window. On failure a test shows the app's log.
#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Desktop/FrameRequest.h"
#include "Platform/Files/Files.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TestOutput.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <QApplication>
#include <nlohmann/json.hpp>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::runUntil;
using test::Sandbox;
using test::TemporaryBundle;
using test::Xterm;

// The development flavor's notices, whose hot keys are real; the app runs under an identifier of its
// own in each test (its control channel, socket and status), so that copies of other tests running
// at the same time are not taken for earlier copies of it.
const std::string shadingNotices = "com.quembly.fennic.dev";

fs::path outputFolder() { return test::testOutput("FennicKit"); }

// A program started with the sandbox's folders as its home; ended with the test.
std::unique_ptr<test::ChildProcess> child(const Sandbox& sandbox, std::vector<std::string> arguments,
                                          const std::map<std::string, std::string>& extra = {}) {
    return std::make_unique<test::ChildProcess>(std::move(arguments), sandbox.childEnvironment(extra),
                                                test::ChildProcess::Stream::inherited);
}

class Dulmere : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        fs::create_directories(logsFolder());
        bundle_ = sandbox_.path() + "/Applications/Dulmere.app";
        fs::create_directories(sandbox_.path() + "/Applications");
        dulmereID = shadingNotices + ".x" + sandbox_.unique();
        ASSERT_TRUE(TemporaryBundle::copy(ULV_DULMERE_BUNDLE, bundle_, dulmereID));
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << "--- the app's log ---\n" << log() << "--- end of the log ---\n";
        app_.reset();
    }

    std::string logsFolder() const { return sandbox_.path() + "/state/Ulvastra/Logs"; }
    std::string log() const { return test::contentOf(logsFolder() + "/Fennic.log"); }
    bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }
    std::size_t times(const std::string& text) const {
        const std::string all = log();
        std::size_t n = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
        return n;
    }
    std::string record() const { return sandbox_.path() + "/data/Ulvastra/Fennic/parked.json"; }

    // Starts the app and waits until its click watcher runs.
    void start(std::map<std::string, std::string> more = {}) {
        const std::size_t before = times("Shading is watching");
        more.insert({{"FENNIC_TEST_HOOK", "1"}, {"TZ", "UTC"}});
        app_ = child(sandbox_, {bundle_ + "/Contents/MacOS/Fennic"}, more);
        ASSERT_GT(app_->pid(), 0);
        ASSERT_TRUE(runUntil([&] { return times("Shading is watching") > before; })) << "the app did not start";
    }
    pid_t pid() const { return app_ ? app_->pid() : 0; }

    // The app's strips on screen.
    // The strips a person sees: one more waits out of sight for the next roll-up.
    std::vector<ListedWindow> strips() const {
        std::vector<ListedWindow> found;
        for (const ListedWindow& w : WindowList::onScreen(false))
            if (w.pid == pid() && w.bounds.height() < 40 &&
                !OffScreen::isOutOfSight(w.bounds, Screens::displayBounds()))
                found.push_back(w);
        return found;
    }
    std::optional<ListedWindow> stripAt(Point corner) const {
        for (const ListedWindow& w : strips())
            if (std::abs(w.bounds.minX() - corner.x) <= 2 && std::abs(w.bounds.minY() - corner.y) <= 2) return w;
        return std::nullopt;
    }
    static std::optional<Rect> frameOf(const Xterm& xterm) {
        auto w = WindowList::window(xterm.number());
        if (!w) return std::nullopt;
        return w->bounds;
    }
    static bool inSight(const Xterm& xterm) {
        auto w = WindowList::window(xterm.number());
        return w && w->isOnScreen && !OffScreen::isOutOfSight(w->bounds, Screens::displayBounds());
    }
    static bool outOfSight(const Xterm& xterm) { return !inSight(xterm); }

    // A trigger click: Shift and Control held, a left click at the point.
    static void triggerClick(Point at) {
        xdotool("mousemove " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
                " keydown shift keydown ctrl click 1 keyup ctrl keyup shift");
    }
    // The settings window, as the hub asks for it: its window number once it shows.
    std::optional<std::uint32_t> showSettings() {
        EXPECT_TRUE(Notices::post(ControlProtocol::channel(dulmereID), std::string("settings")));
        std::optional<std::uint32_t> window;
        runUntil([&] {
            for (const ListedWindow& w : WindowList::onScreen(false))
                if (w.pid == pid() && w.bounds.height() > 200 && !OffScreen::isOutOfSight(w.bounds, Screens::displayBounds()))
                    window = w.number;
            return window.has_value();
        });
        return window;
    }
    // A plain click on the strip's bar, clear of its buttons: the strip becomes the one pressed last.
    void pressStrip(const ListedWindow& strip) {
        xdotool("mousemove " + std::to_string(int(strip.bounds.minX() + strip.bounds.width() / 2)) + " " +
                std::to_string(int(strip.bounds.minY() + 5)) + " click 1");
        ASSERT_TRUE(runUntil([&] { return logged("Super+M taken while a strip is the one pressed last"); }));
    }
    void rollUpAndPressItsStrip(const Xterm& xterm) {
        const Rect frame = rollUpByClick(xterm);
        const auto strip = stripAt(frame.origin);
        ASSERT_TRUE(strip);
        pressStrip(*strip);
    }
    // Rolls the xterm up by a trigger click on its title band; gives where its frame was.
    // The app waits for the window manager to carry out the move that hides the window as long as it
    // waits for any answer under a click, a quarter of a second; when the move comes later, it puts the
    // window back and says it could not move it. A compositing window manager still busy with the
    // roll-up just before (xfwm4 on a loaded machine) can take a third of a second and more: then the
    // window, once back, is clicked again, a few times at most. A click the app held up so long that
    // the watcher was switched off went on to the window as a plain click, and is made again too.
    Rect rollUpByClick(const Xterm& xterm) {
        const auto frame = frameOf(xterm);
        EXPECT_TRUE(frame);
        if (!frame) return {};
        const auto rolledUp = [&] { return outOfSight(xterm) && stripAt(frame->origin); };
        const std::string shaded = "[Shading] shaded window of xterm from", tooLate = "could not move window of xterm",
                          dropped = "dropping the pending trigger";
        for (int click = 0; click < 3; ++click) {
            const std::size_t before = times(shaded), refused = times(tooLate), passedOn = times(dropped);
            triggerClick(Point{frame->minX() + 150, frame->minY() + 8});
            runUntil([&] { return times(shaded) > before || times(tooLate) > refused || times(dropped) > passedOn; });
            if (times(shaded) == before && times(dropped) > passedOn) continue;
            if (times(tooLate) == refused) break;
            // The window manager acts on requests in the order they come: once it has answered one
            // sent now, it has carried out the late move and the app's move back, which came before.
            EXPECT_TRUE(FrameRequest::forNewWindow(X11::Deadline::after(20))) << "the window manager does not answer";
            EXPECT_TRUE(runUntil([&] { return inSight(xterm) && !stripAt(frame->origin); }))
                << "the window the app could not move is not back";
        }
        EXPECT_TRUE(runUntil(rolledUp)) << "not rolled up";
        return *frame;
    }

    Sandbox sandbox_{"dulmere-desktop"};
    std::string dulmereID;
    std::string bundle_;
    std::unique_ptr<test::ChildProcess> app_;
};

TEST_F(Dulmere, ATriggerClickOnATitleBandRollsTheWindowUpAndADoubleClickOnItsStripRollsItDown) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    const Rect frame = rollUpByClick(xterm);
    EXPECT_TRUE(runUntil([&] { return logged("shaded window of xterm from"); }));
    const auto strip = stripAt(frame.origin);
    ASSERT_TRUE(strip);

    const Point onStrip{strip->bounds.minX() + strip->bounds.width() / 2, strip->bounds.minY() + strip->bounds.height() / 2};
    xdotool("mousemove " + std::to_string(int(onStrip.x)) + " " + std::to_string(int(onStrip.y)) +
            " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(runUntil([&] { return inSight(xterm) && strips().empty(); })) << "not rolled down";
    const auto back = frameOf(xterm);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->minX(), frame.minX(), 2);
    EXPECT_NEAR(back->minY(), frame.minY(), 2);
    EXPECT_TRUE(logged("unshaded window of xterm"));
}

TEST_F(Dulmere, AStoppedAppLeavesThePointerFreeAndOnceRunningAgainNeverActsOnAPressMadeMeanwhile) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    const auto frame = frameOf(xterm);
    ASSERT_TRUE(frame);
    test::XClient other;
    ASSERT_TRUE(other.connected());

    ASSERT_EQ(::kill(pid(), SIGSTOP), 0);
    ASSERT_TRUE(runUntil([&] { return test::isStopped(pid()); }));
    triggerClick(Point{frame->minX() + 150, frame->minY() + 8});
    // The press goes on to the window within a quarter of a second; the wait only allows for a loaded
    // machine. A pointer frozen until the app runs again would stay frozen here.
    const bool free = runUntil([&] { return other.tryGrabPointer() == XCB_GRAB_STATUS_SUCCESS; }, 5);
    // Stopped a while longer, as a person who pressed Ctrl+Z would leave it, then let run again.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(::kill(pid(), SIGCONT), 0);
    ASSERT_TRUE(free) << "the pointer stayed frozen while the app was stopped";

    ASSERT_TRUE(runUntil([&] { return logged("SLOW: Linux switched the click watcher off"); }))
        << "the late press was never told gone";
    EXPECT_TRUE(inSight(xterm)) << "the late press rolled the window up";
    EXPECT_TRUE(strips().empty());
    rollUpByClick(xterm);
}

TEST_F(Dulmere, APlainClickOrOneBelowTheTitleBandRollsNothing) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    const auto frame = frameOf(xterm);
    ASSERT_TRUE(frame);
    xdotool("mousemove " + std::to_string(int(frame->minX() + 150)) + " " + std::to_string(int(frame->minY() + 8)) +
            " click 1");
    triggerClick(Point{frame->minX() + 150, frame->minY() + 200});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(inSight(xterm));
    EXPECT_TRUE(strips().empty());
}

TEST_F(Dulmere, ShiftControlWRollsTheActiveWindowUpAndAfterAPressOnItsStripDown) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    const auto frame = frameOf(xterm);
    ASSERT_TRUE(frame);
    xdotool("windowactivate --sync " + std::to_string(xterm.number()));
    xdotool("key shift+ctrl+w");
    ASSERT_TRUE(runUntil([&] { return outOfSight(xterm) && stripAt(frame->origin); })) << "not rolled up";

    // After a press on the strip, the shortcut rolls that strip's window down whatever is in front.
    const auto strip = stripAt(frame->origin);
    ASSERT_TRUE(strip);
    pressStrip(*strip);
    xdotool("key shift+ctrl+w");
    EXPECT_TRUE(runUntil([&] { return inSight(xterm) && strips().empty(); })) << "not rolled down";
}

TEST_F(Dulmere, ShiftControlARollsEveryWindowUpThenAllDown) {
    Xterm one("one", "60x10+100+100"), two("two", "60x10+700+400");
    ASSERT_TRUE(one.opened() && two.opened());
    start();
    xdotool("key shift+ctrl+a");
    ASSERT_TRUE(runUntil([&] { return outOfSight(one) && outOfSight(two) && strips().size() == 2; }));
    EXPECT_TRUE(logged("every window at once: 2 open, 2 to shade"));
    xdotool("key shift+ctrl+a");
    EXPECT_TRUE(runUntil([&] { return inSight(one) && inSight(two) && strips().empty(); }));
    EXPECT_TRUE(logged("every window at once: 2 shaded; bringing them all back"));
}

TEST_F(Dulmere, AShadeRequestOfASuiteAppShadesAWindowAndTheSameFromAnotherProgramIsIgnored) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    const std::string shade = shadingNotices + ".shade";
    const std::string request = ShadingNotice::shadeText(xterm.number());

    // From a program outside the suite: said once, nothing done.
    const auto stranger = child(sandbox_, {ULV_SHADING_HOST, "post", shade, request});
    ASSERT_TRUE(runUntil([&] { return logged("a request to shade a window came from a program that is not one of"); }));
    EXPECT_TRUE(inSight(xterm));

    // The same from a suite app's bundle.
    const std::string quistel = TemporaryBundle::make(sandbox_.path() + "/Apps", "Quistel", "Orrelan", ULV_SHADING_HOST,
                                                      TemporaryBundle::suiteAppInfo("com.quembly.orrelan.dev", "Quistel", "Orrelan"));
    const auto suiteApp = child(sandbox_, {quistel, "post", shade, request});
    ASSERT_TRUE(runUntil([&] { return outOfSight(xterm); })) << "the suite app's request was not taken";
    EXPECT_TRUE(logged("asked to shade the window " + std::to_string(xterm.number()) + ": shading it"));

    // Asked for its strips, it says them, with the window and its strip.
    std::optional<std::string> said;
    Subscription hearing = NotificationCenter::distributed().onMain(
        shadingNotices + ".shaded", std::nullopt, [&](const Notification& n) { said = n.object; });
    const auto asker = child(sandbox_, {ULV_SHADING_HOST, "post", shadingNotices + ".shaded-ask", ""});
    ASSERT_TRUE(runUntil([&] { return said.has_value(); })) << "no answer to the ask";
    const auto shaded = ShadingNotice::read(*said);
    ASSERT_TRUE(shaded);
    ASSERT_EQ(shaded->size(), 1u);
    EXPECT_EQ(shaded->front().window, xterm.number());
    EXPECT_TRUE(ShadingNotice::takesRequests(*said));
}

TEST_F(Dulmere, SuperMAfterAPressOnAStripMinimizesItsWindow) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    rollUpAndPressItsStrip(xterm);
    xdotool("key super+m");
    ASSERT_TRUE(runUntil([&] { return logged("Super+M after a strip was pressed: its window minimized"); }));
    EXPECT_TRUE(runUntil([&] {
        const std::string states = test::XTools::property(xterm.number(), "_NET_WM_STATE");
        return states.find("_NET_WM_STATE_HIDDEN") != std::string::npos && strips().empty();
    }));
    EXPECT_TRUE(runUntil([&] { return logged("Super+M given back"); }));
}

TEST_F(Dulmere, APressElsewhereGivesSuperMBackWithoutMinimizingAnything) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    start();
    rollUpAndPressItsStrip(xterm);
    xdotool("mousemove 1500 900 click 1");
    ASSERT_TRUE(runUntil([&] { return logged("Super+M given back"); }));
    xdotool("key super+m");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(logged("its window minimized"));
    EXPECT_EQ(strips().size(), 1u);
}

// The status the app publishes in the suite's shared domain.
std::optional<bool> publishedEnabled(const std::string& dulmereID) {
    SuiteStatePreferences preferences;
    const Plist::Dictionary status = SuiteStateFile(preferences).said(dulmereID);
    auto found = status.find(std::string(ControlProtocol::Key::enabled));
    if (found == status.end() || !found->second.asBoolean()) return std::nullopt;
    return *found->second.asBoolean();
}

// The active-window shortcut's modifiers and key as the app publishes them.
std::optional<std::pair<int, std::int64_t>> publishedShortcut(const std::string& dulmereID) {
    SuiteStatePreferences preferences;
    const auto keys = SuiteStateFile(preferences).keysSaidBy(dulmereID);
    if (!keys) return std::nullopt;
    for (const SuiteKeys::Entry& entry : *keys)
        if (entry.id == "Shading.shortcut" && entry.keyCode) return std::pair(entry.modifiers, *entry.keyCode);
    return std::nullopt;
}

TEST_F(Dulmere, TheHubSwitchesTheAppAndSetsItsKeys) {
    start();
    ASSERT_TRUE(runUntil([&] { return publishedEnabled(dulmereID) == true; }));
    using Published = std::pair<int, std::int64_t>;
    EXPECT_TRUE(runUntil([&] {
        return publishedShortcut(dulmereID) == Published{SuiteKeys::shift | SuiteKeys::control, 13};
    })) << "the keys published at launch";
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(dulmereID), std::string("disable")));
    ASSERT_TRUE(runUntil([&] { return logged("Shading stands down: Fennic is switched off"); }));
    EXPECT_TRUE(runUntil([&] { return publishedEnabled(dulmereID) == false; }));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(dulmereID), std::string("disable")));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(dulmereID), std::string("enable")));
    ASSERT_TRUE(runUntil([&] { return logged("Shading takes up again"); }));
    EXPECT_EQ(times("Shading stands down: Fennic is switched off"), 1u) << "switched off twice, said once";
    EXPECT_TRUE(runUntil([&] { return publishedEnabled(dulmereID) == true; }));

    // "set-keys" over the link, as the hub sends it.
    auto sender = SuiteLink::sender();
    std::vector<LinkResult> answers;
    const auto setKeys = [&](std::int64_t request, int modifiers, std::int64_t keyCode, const std::string& label) {
        Plist::Dictionary values{{std::string(ControlProtocol::SetKeys::request), Plist(request)},
                                 {std::string(ControlProtocol::SetKeys::id), Plist("Shading.shortcut")},
                                 {std::string(ControlProtocol::SetKeys::modifiers), Plist(modifiers)},
                                 {std::string(ControlProtocol::SetKeys::keyCode), Plist(keyCode)},
                                 {std::string(ControlProtocol::SetKeys::label), Plist(label)}};
        const std::size_t before = answers.size();
        sender->send(SuiteCommand(ControlProtocol::Command::setKeys, values), dulmereID,
                     [&](LinkResult result) { answers.push_back(std::move(result)); });
        return runUntil([&] { return answers.size() > before; });
    };
    ASSERT_TRUE(setKeys(1, SuiteKeys::control | SuiteKeys::option, 40, "K"));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(answers[0]));
    const auto done = std::get<SuiteReply>(answers[0]).values();
    ASSERT_TRUE(done.contains(std::string(ControlProtocol::KeysAnswer::done)));
    EXPECT_EQ(done.at(std::string(ControlProtocol::KeysAnswer::done)), Plist(true));
    EXPECT_TRUE(runUntil([&] { return logged("Ulvastra asked for Shading.shortcut to be Ctrl+Alt+K: set"); }));
    EXPECT_TRUE(runUntil([&] {
        return publishedShortcut(dulmereID) == Published{SuiteKeys::control | SuiteKeys::option, 40};
    })) << "the keys published in the suite's shared domain follow";

    ASSERT_TRUE(setKeys(2, SuiteKeys::shift, 40, "K"));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(answers[1]));
    const auto refused = std::get<SuiteReply>(answers[1]).values();
    ASSERT_TRUE(refused.contains(std::string(ControlProtocol::KeysAnswer::refused)));
    EXPECT_EQ(*refused.at("refused").asText(), "Add Super, Ctrl or Alt so you can still type this key.");

    // The new keys work: Control-Option-K rolls the active window up.
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    xdotool("windowactivate --sync " + std::to_string(xterm.number()));
    xdotool("key ctrl+alt+k");
    EXPECT_TRUE(runUntil([&] { return outOfSight(xterm); }));
}

TEST_F(Dulmere, APlainQuitRollsEveryWindowDownAndLeavesNoRecord) {
    Xterm one("one", "60x10+100+100"), two("two", "60x10+700+400");
    ASSERT_TRUE(one.opened() && two.opened());
    start();
    xdotool("key shift+ctrl+a");
    ASSERT_TRUE(runUntil([&] { return outOfSight(one) && outOfSight(two); }));
    ASSERT_TRUE(app_->endBy(SIGTERM).has_value()) << "the app did not quit";
    EXPECT_TRUE(inSight(one) && inSight(two));
    EXPECT_FALSE(fs::exists(record()));
}

TEST_F(Dulmere, ARecordWithoutItsAppsLaunchTimeLeavesAWindowTheUserMinimizedAlone) {
    Xterm xterm("minimized", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    ASSERT_TRUE(runUntil([&] { return inSight(xterm); }));
    const Rect frame = *frameOf(xterm);
    // The window manager says the state at once and may then still draw the window shrinking away,
    // moving its frame as it goes: the window is minimized once its frame is off the screen.
    const auto minimized = [&] {
        return test::XTools::property(xterm.number(), "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos &&
               !test::XClient().frameMapped(xterm.number());
    };
    xdotool("windowminimize " + std::to_string(xterm.number()));
    ASSERT_TRUE(runUntil(minimized));
    // A record no run of the app wrote: it names the window and its program, but not when that started.
    ASSERT_EQ(Files::makeFolders(fs::path(record()).parent_path()), std::nullopt);
    const auto number = [](double value) { return std::to_string(static_cast<long>(value)); };
    ASSERT_EQ(Files::replaceDurably(record(), "[{\"pid\":" + std::to_string(xterm.pid()) + ",\"windowID\":" +
                                                  std::to_string(xterm.number()) + ",\"parkedX\":" + number(frame.minX()) +
                                                  ",\"parkedY\":" + number(frame.minY()) + ",\"width\":" +
                                                  number(frame.width()) + ",\"height\":" + number(frame.height()) +
                                                  ",\"restoreX\":600,\"restoreY\":400,\"bundleID\":"
                                                  "\"org.example.term\",\"inDock\":true}]"),
              std::nullopt);
    start();
    ASSERT_TRUE(runUntil([&] { return logged("previous run's hidden windows: 0 brought back, 1 given up"); }));
    EXPECT_TRUE(minimized()) << "the window stays as the user left it";
    const auto now = frameOf(xterm);
    ASSERT_TRUE(now);
    EXPECT_NEAR(now->minX(), frame.minX(), 2);
    EXPECT_NEAR(now->minY(), frame.minY(), 2);
}

TEST_F(Dulmere, ARecordOfTenMegabytesIsSetAsideUnreadWhileWindowsRollUpAtOnce) {
    Xterm xterm("notes", "80x24+200+150");
    ASSERT_TRUE(xterm.opened());
    const std::string one = "{\"pid\":1,\"parkedX\":1916,\"parkedY\":1079,\"width\":640,\"height\":400,"
                            "\"restoreX\":10,\"restoreY\":10,\"bundleID\":\"org.example.term\"}";
    std::string list = "[" + one;
    while (list.size() < 10'000'000) list += "," + one;
    list += "]";
    ASSERT_EQ(Files::makeFolders(fs::path(record()).parent_path()), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(record(), list), std::nullopt);
    start();
    rollUpByClick(xterm);
    EXPECT_TRUE(runUntil([&] {
        return logged("the record of windows left hidden by a previous run is larger than any record: it was kept "
                      "aside, unread, as parked-unreadable-");
    }));
    std::size_t asideSize = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(record()).parent_path()))
        if (entry.path().filename().string().starts_with("parked-unreadable-")) asideSize = entry.file_size();
    EXPECT_EQ(asideSize, list.size()) << "set aside whole, as it was";
}

TEST_F(Dulmere, AfterACrashTheNextStartBringsEveryRolledUpWindowBackWhereItsStripWas) {
    Xterm one("one", "50x8+100+100"), two("two", "50x8+700+150"), three("three", "50x8+300+600");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    std::vector<Rect> frames;
    for (const Xterm* xterm : {&one, &two, &three}) frames.push_back(rollUpByClick(*xterm));
    ASSERT_TRUE(runUntil([&] { return fs::exists(record()); })) << "no record written";
    ASSERT_TRUE(runUntil([&] { return test::contentOf(record()).find(std::to_string(three.number())) != std::string::npos; }));
    ASSERT_TRUE(app_->endBy(SIGKILL).has_value());
    EXPECT_TRUE(outOfSight(one) && outOfSight(two) && outOfSight(three)) << "still parked after the crash";

    start();
    int i = 0;
    for (const Xterm* xterm : {&one, &two, &three}) {
        const Rect frame = frames[static_cast<std::size_t>(i++)];
        EXPECT_TRUE(runUntil([&] {
            const auto now = frameOf(*xterm);
            return inSight(*xterm) && now && std::abs(now->minX() - frame.minX()) <= 2 && std::abs(now->minY() - frame.minY()) <= 2;
        })) << xterm->title() << " is not back";
    }
}

TEST_F(Dulmere, AnOrdinaryProgramsRolledUpWindowIsWaitedForWhenItEndsAndOutlastsTheNextStartsFirstLook) {
    // The terminal is an ordinary program, known to the app by its desktop entry alone: the entry
    // lies in the app's own data folder, and the system's folders are an empty one.
    const std::string systemData = sandbox_.path() + "/system-data";
    fs::create_directories(systemData + "/applications");
    fs::create_directories(sandbox_.path() + "/data/applications");
    std::ofstream(sandbox_.path() + "/data/applications/org.example.Terminal.desktop")
        << "[Desktop Entry]\nType=Application\nName=Terminal\nExec=xterm\nStartupWMClass=ULVWaitedTerm\n";
    const std::map<std::string, std::string> folders{{"XDG_DATA_DIRS", systemData}};
    const std::vector<std::string> asTheEntrysProgram{"-class", "ULVWaitedTerm"};
    auto xterm = std::make_unique<Xterm>("notes", "80x24+200+150", "xterm", asTheEntrysProgram);
    ASSERT_TRUE(xterm->opened());
    start(folders);
    const Rect frame = rollUpByClick(*xterm);
    ASSERT_TRUE(runUntil([&] {
        return test::contentOf(record()).find("\"desktop-entry:org.example.Terminal.desktop\"") != std::string::npos;
    })) << "the record does not name the window's program: " << test::contentOf(record());

    // The program ends with its window rolled up: the window is waited for, and the wait is recorded.
    xterm.reset();
    EXPECT_TRUE(runUntil([&] { return logged("xterm quit with a window shaded"); }));
    ASSERT_TRUE(runUntil([&] { return test::contentOf(record()).find("\"lostSince\"") != std::string::npos; }))
        << "the wait is not recorded: " << test::contentOf(record());
    ASSERT_TRUE(app_->endBy(SIGTERM).has_value()) << "the app did not quit";
    ASSERT_TRUE(fs::exists(record())) << "the quit gave the waited-for window up";

    // The next start reads the record and looks for the window at once, in the same tick; the look
    // finds neither the program nor the window, and keeps waiting.
    start(folders);
    ASSERT_TRUE(runUntil([&] { return logged("found 1 window(s) left hidden by a previous run"); }));
    test::runFor(2.0);
    EXPECT_FALSE(logged("1 given up")) << "the first look gave the window up";
    ASSERT_TRUE(fs::exists(record())) << "the record did not outlast the first look";

    // The program returns and opens its window at its last place, the parking corner: the window
    // is brought back where its strip was.
    const auto recorded = nlohmann::json::parse(test::contentOf(record()), nullptr, false);
    ASSERT_TRUE(recorded.is_array() && recorded.size() == 1u) << test::contentOf(record());
    const std::string parkedAt = "+" + std::to_string(recorded[0]["parkedX"].get<int>()) + "+" +
                                 std::to_string(recorded[0]["parkedY"].get<int>());
    Xterm again("notes", "80x24" + parkedAt, "xterm", asTheEntrysProgram);
    ASSERT_TRUE(again.opened());
    // A window manager that puts a new window in sight wherever it asks to open (xfwm4) leaves
    // nothing for the record to bring back: the window is not lost there either.
    const auto landed = frameOf(again);
    const auto near = [](const Rect& a, double x, double y) { return std::abs(a.minX() - x) <= 2 && std::abs(a.minY() - y) <= 2; };
    if (landed && inSight(again) && !near(*landed, frame.minX(), frame.minY()) &&
        !near(*landed, recorded[0]["parkedX"].get<int>(), recorded[0]["parkedY"].get<int>()))
        GTEST_SKIP() << test::windowManager() << " opened the returned window in sight by itself";
    EXPECT_TRUE(runUntil([&] { return logged("previous run's hidden windows: 1 brought back, 0 given up"); }));
    EXPECT_TRUE(runUntil([&] {
        const auto now = frameOf(again);
        return inSight(again) && now && std::abs(now->minX() - frame.minX()) <= 2 && std::abs(now->minY() - frame.minY()) <= 2;
    })) << "the returned window is not back where its strip was";
    EXPECT_TRUE(runUntil([&] { return !fs::exists(record()); }));
}

// xkill on a strip has the X server let the app's connection go, and the toolkit then ends the
// program: before it does, every rolled-up window comes back over a connection of the app's own.
TEST_F(Dulmere, AKilledXConnectionBringsEveryRolledUpWindowBackBeforeTheAppEndsAndSaysSoOnce) {
    Xterm one("one", "50x8+100+100"), two("two", "50x8+700+150");
    ASSERT_TRUE(one.opened() && two.opened());
    start();
    std::vector<Rect> frames;
    for (const Xterm* xterm : {&one, &two}) frames.push_back(rollUpByClick(*xterm));
    const auto strip = stripAt(frames[0].origin);
    ASSERT_TRUE(strip);
    ASSERT_TRUE(runUntil([&] { return fs::exists(record()); })) << "no record written";

    const auto killed = test::ChildProcess::run({"xkill", "-id", std::to_string(strip->number)});
    ASSERT_EQ(killed.exitCode(), 0) << killed.output;
    ASSERT_TRUE(app_->endsWithin(std::chrono::seconds(20)).has_value()) << "the app did not end";
    int i = 0;
    for (const Xterm* xterm : {&one, &two}) {
        const Rect frame = frames[static_cast<std::size_t>(i++)];
        EXPECT_TRUE(runUntil([&] {
            const auto now = frameOf(*xterm);
            return inSight(*xterm) && now && std::abs(now->minX() - frame.minX()) <= 2 && std::abs(now->minY() - frame.minY()) <= 2;
        })) << xterm->title() << " is not back";
    }
    EXPECT_EQ(times("the connection to the X server broke and Dulmere ends: 2 rolled-up windows were brought back first"), 1u);
    EXPECT_FALSE(fs::exists(record())) << "nothing left for the next start";
}

TEST_F(Dulmere, TheSettingsWindowShowsTheFeaturePage) {
    start();
    const auto window = showSettings();
    ASSERT_TRUE(window) << "no settings window";
    EXPECT_EQ(test::XTools::property(*window, "WM_WINDOW_ROLE"),
              "WM_WINDOW_ROLE(STRING) = \"suite.settings\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Taken and checked in the test's own folder: the test runs under every window manager at once,
    // and a picture in the shared output folder is open to the other runs' writing.
    const fs::path picture = fs::path(sandbox_.path()) / "dulmere-settings.png";
    ASSERT_TRUE(test::XTools::pictureOfScreen(picture.string()));
    EXPECT_TRUE(fs::exists(picture) && fs::file_size(picture) > 0);
    // Left for a person to look at, one for each window manager.
    const std::string manager = test::windowManager();
    std::error_code ignored;
    fs::copy_file(picture, outputFolder() / ("dulmere-settings" + (manager == "openbox" ? "" : "-" + manager) + ".png"),
                  fs::copy_options::overwrite_existing, ignored);
}

TEST_F(Dulmere, OpenedAgainWhileItsSettingsWindowIsRolledUpTheAppRollsItDown) {
    start();
    const auto window = showSettings();
    ASSERT_TRUE(window);
    const auto frame = WindowList::window(*window);
    ASSERT_TRUE(frame);
    const auto seen = [&] {
        auto w = WindowList::window(*window);
        return w && w->isOnScreen && !OffScreen::isOutOfSight(w->bounds, Screens::displayBounds());
    };
    // This app's own window rolls up by a click on its title band clear of its own buttons.
    triggerClick(Point{frame->bounds.minX() + 120, frame->bounds.minY() + 8});
    if (test::keepsWindowsOnScreen()) {
        // Kept on screen wherever it is asked to go, and never minimized without a minimize button,
        // which the settings window has none of: it cannot be hidden, and is left as it was.
        EXPECT_TRUE(runUntil([&] { return logged("window of Dulmere could not be hidden"); }));
        EXPECT_TRUE(seen() && strips().empty());
        GTEST_SKIP() << test::windowManager() << " lets the settings window be neither parked nor minimized";
    }
    ASSERT_TRUE(runUntil([&] { return !seen() && strips().size() == 1; })) << "the settings window was not rolled up";
    // A second launch asks the running copy to reopen, and quits.
    const auto again = child(sandbox_, {bundle_ + "/Contents/MacOS/Fennic"});
    EXPECT_TRUE(runUntil([&] { return seen() && strips().empty(); })) << "the settings window was not rolled down";
}

}  // namespace
}  // namespace ulv

int main(int argc, char** argv) {
    // The test observes notices of the suite's bus, which the application object delivers.
    QApplication app(argc, argv);
    ulv::Notices::start();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
