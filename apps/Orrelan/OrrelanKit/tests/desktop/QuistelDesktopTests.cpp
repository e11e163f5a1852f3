// Quistel end to end: the built bundle on a private desktop whose window manager leaves Alt-Tab to
// the programs, worked as a person works it through the X server's test extension: the shortcut
// opens the wheel of this desktop's xterms (and, held by another program, is refused and said so), typing filters and Return switches to the chosen xterm,
// Super-M minimizes the front card's window, Super-Q quits its app (a window that asks before closing
// is brought forward instead), and beside the built Dulmere a rolled-up xterm shows rolled up and
// rolls down from the wheel. Files dragged from another program over the X drag-and-drop protocol
// and dropped on a card reach that window's app through its desktop entry; held over a card they
// switch to its window. The hub's commands get the app's answers, its status item sits in the
// tray and its menu opens the wheel. On failure a test shows the app's log.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/MenuSnapshotMaker.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Link/SuiteLink.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/EntriesFolders.h"
#include "TestSupport/Files.h"
#include "TestSupport/LaunchRecord.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/FileDrag.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>
#include <variant>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

class Quistel : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        Notices::start();
        sandbox.enter();
        fs::create_directories(sandbox.path() + "/state/Ulvastra/Logs");
        fs::create_directories(sandbox.path() + "/Applications");
        bundle = sandbox.path() + "/Applications/Quistel.app";
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- Quistel's log ---\n" << log() << "--- end of the log ---\n";
            if (dulmere) std::cerr << "--- Dulmere's log ---\n" << logOf("Fennic") << "--- end of the log ---\n";
        }
        app.reset();
        dulmere.reset();
    }

    std::string logOf(const std::string& codeName) const {
        return test::contentOf(sandbox.path() + "/state/Ulvastra/Logs/" + codeName + ".log");
    }
    std::string log() const { return logOf("Orrelan"); }
    bool logged(const std::string& text, std::size_t from = 0) const { return log().find(text, from) != std::string::npos; }
    // How often the log says it.
    std::size_t count(const std::string& text) const {
        const std::string all = log();
        std::size_t n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }

    // Copied as it starts, under the identifier the test chose.
    void start(std::map<std::string, std::string> env = {}) {
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_QUISTEL_BUNDLE, bundle, id));
        env["ORRELAN_TEST_HOOK"] = "1";
        if (dulmere) env["ORRELAN_TEST_SHADING_APP"] = dulmereID;
        app = std::make_unique<test::ChildProcess>(std::vector<std::string>{bundle + "/Contents/MacOS/Orrelan"},
                                                   sandbox.childEnvironment(env), test::ChildProcess::Stream::inherited);
        ASSERT_GT(app->pid(), 0);
        ASSERT_TRUE(runUntil([&] { return logged("launched: "); })) << "Quistel did not start";
    }
    void startDulmere() {
        const std::string copy = sandbox.path() + "/Applications/Dulmere.app";
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_DULMERE_BUNDLE, copy, dulmereID));
        dulmere = std::make_unique<test::ChildProcess>(std::vector<std::string>{copy + "/Contents/MacOS/Fennic"},
                                                       sandbox.childEnvironment({{"FENNIC_TEST_HOOK", "1"}}),
                                                       test::ChildProcess::Stream::inherited);
        ASSERT_TRUE(runUntil([&] { return logOf("Fennic").find("Shading is watching") != std::string::npos; }));
    }

    // Holds Alt and presses Tab: the wheel opens (it has shown once more than before) and its keys
    // reach it, as a person sees before going on: a key that is none of the wheel's is refused.
    void openByTheShortcut() { open("alt"); }
    void open(const std::string& modifier) {
        const std::size_t shown = count("shown: ");
        xdotool("keydown " + modifier + " key Tab");
        ASSERT_TRUE(runUntil([&] { return count("shown: ") > shown; })) << "the wheel opened";
        takesTheKeys();
    }
    // The wheel shows and has the keyboard: Super+J, none of its keys, is refused (`keys` as
    // xdotool names them: J alone while Super is held).
    void takesTheKeys(const std::string& keys = "super+j") {
        const std::size_t refused = count("is not one of the wheel's");
        ASSERT_TRUE(runUntil([&] {
            xdotool("key " + keys);
            return count("is not one of the wheel's") > refused;
        })) << "the wheel takes the keys";
    }
    // Lets go of Alt: the wheel switches to the front card's window and closes.
    void letGo(const std::string& modifier = "alt") {
        const std::size_t ended = count("ended: ");
        xdotool("keyup " + modifier);
        ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "the wheel closed";
    }
    // The wheel's panel is on the screen, as the server has it.
    bool panelShows() const {
        for (std::uint32_t window : test::XTools::visibleWindowsTitled("Quistel", app->pid()))
            if (test::XTools::property(window, "WM_WINDOW_ROLE").find("orrelan.wheel") != std::string::npos) return true;
        return false;
    }
    static bool active(const test::Xterm& xterm) { return test::XTools::activeWindow() == xterm.number(); }
    // Makes each xterm the active window in turn, the last one last.
    static void use(std::initializer_list<const test::Xterm*> xterms) {
        for (const test::Xterm* xterm : xterms) {
            ASSERT_TRUE(test::XTools::activate(xterm->number()));
            ASSERT_TRUE(runUntil([&] { return active(*xterm); }));
        }
    }
    // Shown where a person sees it: mapped, not minimized, and most of it on the screen (a rolled-up
    // window is parked off it, or minimized where the window manager keeps windows on screen).
    static bool inSight(std::uint32_t window) {
        auto listed = WindowList::window(window);
        if (!listed || !listed->isOnScreen || minimized(window)) return false;
        const Rect& b = listed->bounds;
        const double seen = std::max(0.0, std::min(b.maxX(), 1920.0) - std::max(b.minX(), 0.0)) *
                            std::max(0.0, std::min(b.maxY(), 1080.0) - std::max(b.minY(), 0.0));
        return seen >= 0.5 * b.width() * b.height();
    }
    static bool minimized(std::uint32_t window) {
        return test::XTools::property(window, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    }

    // Starts Quistel with apps installed for the drop tests in the data home it reads: one whose
    // entry takes files, one whose entry takes none, each knowing its windows by their class. Gives
    // the record in which the programs they start write down their arguments.
    std::string startWithDropApps() {
        const std::string folder = sandbox.variables().at("XDG_DATA_HOME") + "/applications/";
        const std::string probe = ULV_APPS_LAUNCH_PROBE;
        test::EntriesFolders::file(folder + "org.example.Dropped.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Dropped\nExec=" + probe + " %F\nStartupWMClass=ULVDropTerm\n");
        test::EntriesFolders::file(folder + "org.example.Fileless.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Fileless\nExec=" + probe + "\nStartupWMClass=ULVFilelessTerm\n");
        const std::string record = sandbox.path() + "/launched";
        start({{"ULV_LAUNCH_RECORD", record}});
        return record;
    }
    // Brings the drag down the middle of the screen from its top, as a person looks for the card in
    // front, until the wheel welcomes it, and on a little into the card; the height where it was
    // first welcomed, none when it never was.
    static std::optional<int> ontoTheFrontCard(test::FileDrag& drag) {
        for (int y = 20; y < 1060; y += 20) {
            if (!drag.moveTo(960, y)) return std::nullopt;
            if (drag.welcomed()) return drag.moveTo(960, y + 40) && drag.welcomed() ? std::optional<int>(y) : std::nullopt;
        }
        return std::nullopt;
    }

    Plist::Dictionary said() const {
        SuiteStatePreferences preferences;
        return SuiteStateFile(preferences).said(id);
    }
    std::optional<Plist> said(std::string_view key) const {
        const auto all = said();
        auto found = all.find(std::string(key));
        return found == all.end() ? std::nullopt : std::optional<Plist>(found->second);
    }
    Plist::Dictionary send(SuiteCommand command) {
        auto sender = SuiteLink::sender();
        std::optional<LinkResult> answer;
        sender->send(std::move(command), id, [&](LinkResult r) { answer = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        if (!answer || !std::holds_alternative<SuiteReply>(*answer)) return {};
        return std::get<SuiteReply>(*answer).values();
    }
    Plist::Dictionary setKeys(const std::string& keysID, std::int64_t modifiers, std::int64_t keyCode) {
        return send(SuiteCommand(ControlProtocol::Command::setKeys, {{std::string(ControlProtocol::SetKeys::request), Plist(std::int64_t{1})},
                                                                     {std::string(ControlProtocol::SetKeys::id), Plist(keysID)},
                                                                     {std::string(ControlProtocol::SetKeys::modifiers), Plist(modifiers)},
                                                                     {std::string(ControlProtocol::SetKeys::keyCode), Plist(keyCode)}}));
    }

    // Sets the show shortcut to Super+grave, as the hub's keys window does, and waits until Quistel
    // has published it.
    void setToSuperGrave() {
        ASSERT_TRUE(setKeys("Orrelan.show", 8, 50).contains("done")) << "Super+grave";
        ASSERT_TRUE(runUntil([&] {
            const auto now = said(ControlProtocol::Key::keys);
            return now && now->asArray() && now->asArray()->front().asDictionary()->at("keyCode") == Plist(50);
        })) << "published";
    }

    // Held by a test that runs Quistel under its own identifier, until Quistel has ended.
    std::optional<test::SuiteTurn> turn;
    test::Sandbox sandbox{"quistel-desktop"};
    // Identifiers of their own, so that the copies of other tests running at the same time are not
    // taken for earlier copies of them.
    std::string id = "com.quembly.orrelan.dev.x" + sandbox.unique();
    std::string dulmereID = Suite::fennic() + ".x" + sandbox.unique();
    std::string bundle;
    std::unique_ptr<test::ChildProcess> app;
    std::unique_ptr<test::ChildProcess> dulmere;
    test::XClient x;
};

TEST_F(Quistel, TheShortcutOpensTheWheelTypingFiltersReturnSwitchesAndSuperMMinimizes) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    EXPECT_TRUE(logged("shortcut Alt+Tab registered=true")) << "the window manager left Alt-Tab";

    // Each try starts from the same desktop: "one" in use. Typing a filter keeps the wheel open past
    // the release of Alt; Return switches to the window of the card in front, which becomes the
    // active window.
    const auto chosen = [&](const std::string& typed) -> std::uint32_t {
        EXPECT_TRUE(test::XTools::activate(one.number()));
        EXPECT_TRUE(runUntil([&] { return active(one); }));
        openByTheShortcut();
        const std::size_t ended = count("ended: ");
        xdotool("type " + typed);
        xdotool("keyup alt key Return");
        EXPECT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "closed";
        std::uint32_t now = 0;
        runUntil([&] {
            now = test::XTools::activeWindow();
            return now != one.number();
        });
        return now;
    };
    EXPECT_EQ(chosen("three"), three.number()) << "typing filters to the one that matches";

    // Super-M while the wheel shows minimizes the window of the card in front.
    openByTheShortcut();
    xdotool("type three");
    xdotool("key super+m");
    EXPECT_TRUE(runUntil([&] { return minimized(three.number()); })) << "minimized from the wheel";
    EXPECT_FALSE(minimized(two.number()));
    xdotool("keyup alt key Escape key Escape");
}

// "three", "two" and "one" used in that order, "one" last: the wheel opens on the window used before
// the one in use, and letting go of Alt makes the front card's xterm the active window.
TEST_F(Quistel, TheShortcutOpensOnTheWindowUsedBeforeAndLettingGoAtOnceSwitchesToIt) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    use({&three, &two, &one});
    openByTheShortcut();
    letGo();
    EXPECT_TRUE(runUntil([&] { return active(two); })) << "the one used before";
}

// Quistel stopped, as a busy app is late to its events, while "three", "two" and "one" are made
// active in turn: once it runs again it has heard each of them, and the wheel opens on "two", the
// one used before "one". Quistel has known the windows in the order "three", "two", "one" from an
// opening before, so that hearing only the last of them would open it on "three". That opening is
// from the status menu and closed by Escape: neither a modifier held for it nor a window focused by
// it leaves Quistel anything to do once it runs again.
TEST_F(Quistel, AppsMadeActiveWhileQuistelIsStoppedAreEachHeardAndTheWheelOpensOnTheOneUsedBefore) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    use({&two, &three});
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));
    send(SuiteCommand(ControlProtocol::Command::menuChoose, {{"path", Plist(Plist::Array{Plist(0)})}, {"title", Plist("Show Quistel")}}));
    ASSERT_TRUE(runUntil([&] { return logged("shown: "); })) << "the menu's item opened the wheel";
    // Pressed again until the wheel has the keyboard: a key that is no modifier, so that none is
    // left for Quistel to follow once it runs again.
    ASSERT_TRUE(runUntil([&] {
        xdotool("key Escape");
        return logged("ended: left as it was");
    })) << "Escape closed the wheel";

    {
        // Let run again however the wait ends.
        struct Stopped {
            pid_t pid;
            ~Stopped() { ::kill(pid, SIGCONT); }
        } stopped{app->pid()};
        ASSERT_EQ(::kill(stopped.pid, SIGSTOP), 0);
        ASSERT_TRUE(runUntil([&] { return test::isStopped(stopped.pid); }));
        use({&three, &two, &one});
    }

    openByTheShortcut();
    letGo();
    EXPECT_TRUE(runUntil([&] { return active(two); })) << "the one used before, while Quistel was stopped";
}

// From "two" in front, Tab turns on to "three" and again round to "one", and Shift+Tab back to "three".
TEST_F(Quistel, TabTurnsOnShiftTabTurnsBackAndLettingGoSwitchesToTheFrontCard) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    use({&three, &two, &one});
    openByTheShortcut();
    xdotool("key Tab key Tab key shift+Tab");
    letGo();
    EXPECT_TRUE(runUntil([&] { return active(three); })) << "turned on twice and back once";
}

// Alt+Tab tapped as a quick hand taps it: Tab let go 8 ms after it went down, and Alt let go from at
// once to 80 ms after Tab went down, ten taps at each pace. Every tap ends with the wheel gone and
// the window used before the one in use active, the last two trading places each time.
TEST_F(Quistel, AQuickAltTabAlwaysSwitchesToTheWindowUsedBeforeHoweverSoonAltIsLetGo) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    use({&three, &two, &one});
    constexpr std::uint32_t tabKey = 0xff09;
    constexpr int tabHeld = 8;  // ms
    std::uint32_t inUse = one.number(), before = two.number();
    for (const int delay : {0, 5, 10, 15, 20, 25, 35, 40, 50, 80}) {
        for (int tap = 0; tap < 10; ++tap) {
            const std::size_t ended = count("ended: ");
            x.down(test::Keysym::altL);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const auto tabDown = std::chrono::steady_clock::now();
            const auto at = [&](int ms) { std::this_thread::sleep_until(tabDown + std::chrono::milliseconds(ms)); };
            x.down(tabKey);
            if (delay < tabHeld) {
                at(delay);
                x.up(test::Keysym::altL);
                at(tabHeld);
                x.up(tabKey);
            } else {
                at(tabHeld);
                x.up(tabKey);
                at(delay);
                x.up(test::Keysym::altL);
            }
            ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; }))
                << "Alt let go " << delay << " ms after Tab, tap " << tap << ": the wheel is gone";
            ASSERT_TRUE(runUntil([&] { return test::XTools::activeWindow() == before; }))
                << "Alt let go " << delay << " ms after Tab, tap " << tap << ": the window used before is active";
            EXPECT_EQ(count("ended: "), count("shown: ")) << "no wheel left showing";
            std::swap(inUse, before);
        }
    }
    EXPECT_EQ(count("ended: a window focused"), 100u);
}

// Tab held down until the wheel is on the screen, as a slow hand holds it: until Tab is let go the
// shortcut's hot key has the keyboard, and the end of its grab, which the server tells the window
// under the pointer (the wheel's), is no sign that the keyboard went elsewhere: the wheel takes the
// keys once Tab is let go, and letting go of Alt switches to the window used before.
TEST_F(Quistel, TabHeldUntilTheWheelShowsAndThenLetGoLeavesTheWheelOpen) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60");
    ASSERT_TRUE(one.opened() && two.opened());
    start();
    use({&two, &one});
    constexpr std::uint32_t tabKey = 0xff09;
    x.down(test::Keysym::altL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    x.down(tabKey);
    ASSERT_TRUE(runUntil([&] { return logged("shown: ") && panelShows(); })) << "the wheel is on the screen";
    x.up(tabKey);
    ASSERT_NO_FATAL_FAILURE(takesTheKeys());
    EXPECT_FALSE(logged("the keyboard went elsewhere"));
    letGo();
    EXPECT_TRUE(runUntil([&] { return active(two); })) << "the one used before";
}

// With Alt still held, Escape closes the wheel and Tab pressed again a quick hand's moment later
// reaches the server while the closing wheel's panel still holds the keyboard, before its hot key
// can hear it: the wheel opens anew all the same, and letting go of Alt switches to the window used
// before the one in use.
TEST_F(Quistel, TheShortcutPressedAgainAsEscapeClosesTheWheelOpensItAnew) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60");
    ASSERT_TRUE(one.opened() && two.opened());
    start();
    use({&two, &one});
    openByTheShortcut();
    const std::size_t shown = count("shown: ");
    constexpr std::uint32_t escapeKey = 0xff1b, tabKey = 0xff09;
    const auto gap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    x.down(escapeKey);
    gap();
    x.up(escapeKey);
    gap();
    x.down(tabKey);
    gap();
    x.up(tabKey);
    ASSERT_TRUE(runUntil([&] { return logged("ended: left as it was") && count("shown: ") > shown; }))
        << "Escape closed the wheel and the shortcut opened it anew";
    letGo();
    EXPECT_TRUE(runUntil([&] { return active(two); })) << "the one used before";
}

// Set to Super+grave: Super held and grave pressed opens the wheel on the window used before the one
// in use; pressed again while the wheel shows, grave turns it on by one and Shift+grave back by one,
// though the wheel holds the keyboard and its hot keys hear nothing; letting go of Super switches to
// the window the turns brought to the front, which becomes the one in use. Each way is tried three
// times over, one after the other.
TEST_F(Quistel, ACustomShortcutPressedAgainTurnsTheWheelOnAndWithShiftBackAndLettingGoSwitches) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    // Used before Quistel starts, which finds them in that order: it hears a change of the active
    // window when its loop comes to it, and two changes quicker than a hand's may reach it as one.
    use({&three, &two, &one});
    start();
    ASSERT_NO_FATAL_FAILURE(setToSuperGrave());
    constexpr std::uint32_t superL = 0xffeb, shiftL = 0xffe1, grave = 0x60;
    // A quick hand's gap between two keys.
    const auto gap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    const auto tap = [&](bool shifted) {
        if (shifted) {
            x.down(shiftL);
            gap();
        }
        x.down(grave);
        gap();
        x.up(grave);
        if (shifted) {
            gap();
            x.up(shiftL);
        }
    };
    // The windows from the one in use to the one used longest ago.
    std::vector<const test::Xterm*> used{&one, &two, &three};
    // Each press again: +1 for grave, -1 for Shift+grave.
    const std::vector<std::vector<int>> cases{{1}, {1, -1}, {-1, -1}, {1, 1, -1}, {-1}};
    for (int round = 0; round < 3; ++round) {
        for (const std::vector<int>& turns : cases) {
            const std::size_t shown = count("shown: "), ended = count("ended: ");
            x.down(superL);
            gap();
            tap(false);
            ASSERT_TRUE(runUntil([&] { return count("shown: ") > shown; })) << "Super+grave opened the wheel";
            // J with Super held, none of the wheel's keys, is refused once the wheel has the keyboard.
            const std::size_t refused = count("is not one of the wheel's");
            ASSERT_TRUE(runUntil([&] {
                xdotool("key j");
                return count("is not one of the wheel's") > refused;
            })) << "the wheel takes the keys";
            // Pressed again at a person's pace, as the eye follows each turn, and Super let go as a
            // quick hand lets go of it, just after the last press.
            int front = 1;
            for (const int by : turns) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                tap(by < 0);
                front += by;
            }
            gap();
            x.up(superL);
            ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "the wheel closed";
            const int n = int(used.size());
            const test::Xterm* chosen = used[std::size_t(((front % n) + n) % n)];
            ASSERT_TRUE(runUntil([&] { return active(*chosen); }))
                << "round " << round << ", " << turns.size() << " presses again: " << chosen->title() << " is in use";
            used.erase(std::find(used.begin(), used.end(), chosen));
            used.insert(used.begin(), chosen);
        }
    }
}

// Stopped for a moment, as a busy machine stops a program, Quistel finds the keys a quick hand
// made meanwhile waiting for it all at once: Super+grave, grave again and Super let go 10 ms later,
// each tried at two moments: before the wheel has the keyboard and after. The press again is taken
// before the release, whichever way the keys reached it: the wheel turns by one and letting go
// switches to the window it brought to the front.
TEST_F(Quistel, TheShortcutPressedAgainAndLetGoWhileQuistelIsBusyTurnsBeforeItSwitches) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    use({&three, &two, &one});
    start();
    ASSERT_NO_FATAL_FAILURE(setToSuperGrave());
    constexpr std::uint32_t superL = 0xffeb, grave = 0x60;
    const auto gap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    const pid_t pid = app->pid();
    const auto stopped = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
    };
    const auto tap = [&] {
        x.down(grave);
        gap();
        x.up(grave);
    };
    // Never left stopped, whatever check fails while it is.
    struct Resumed {
        pid_t pid;
        ~Resumed() { ::kill(pid, SIGCONT); }
    } resumed{pid};
    std::vector<const test::Xterm*> used{&one, &two, &three};
    for (int round = 0; round < 3; ++round) {
        for (const bool wheelHasTheKeys : {true, false}) {
            const std::size_t shown = count("shown: "), ended = count("ended: ");
            x.down(superL);
            gap();
            if (wheelHasTheKeys) {
                tap();
                ASSERT_TRUE(runUntil([&] { return count("shown: ") > shown; })) << "Super+grave opened the wheel";
                ASSERT_NO_FATAL_FAILURE(takesTheKeys("j"));
                ::kill(pid, SIGSTOP);
                ASSERT_TRUE(runUntil(stopped));
            } else {
                x.down(grave);
                ::kill(pid, SIGSTOP);
                ASSERT_TRUE(runUntil(stopped));
                gap();
                x.up(grave);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            tap();
            gap();
            x.up(superL);
            ::kill(pid, SIGCONT);
            ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "the wheel closed";
            const test::Xterm* chosen = used[2];
            ASSERT_TRUE(runUntil([&] { return active(*chosen); }))
                << "round " << round << (wheelHasTheKeys ? ", the wheel had the keys: " : ", before the wheel had the keys: ")
                << chosen->title() << " is in use";
            used.erase(std::find(used.begin(), used.end(), chosen));
            used.insert(used.begin(), chosen);
        }
    }
}

// Set to Super+grave and switched off, with the wheel opened from the status menu: the shortcut is
// no more than keys to the wheel, which refuses them, and the wheel does not turn.
TEST_F(Quistel, ACustomShortcutSwitchedOffDoesNotTurnTheWheelOpenedFromTheStatusMenu) {
    test::Xterm one("one", "50x12+40+60"), two("two", "50x12+520+60"), three("three", "50x12+1000+60");
    ASSERT_TRUE(one.opened() && two.opened() && three.opened());
    start();
    ASSERT_NO_FATAL_FAILURE(setToSuperGrave());
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id), std::string("disable")));
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(false); }));
    use({&three, &two, &one});
    // The item's title carries the shortcut, which has no key equivalent of the menu's.
    const auto menu = send(SuiteCommand(ControlProtocol::Command::menu, {}));
    auto snapshot = MenuSnapshot::fromPlist(menu.count("items") ? &menu.at("items") : nullptr);
    ASSERT_TRUE(snapshot && !snapshot->items.empty());
    ASSERT_EQ(snapshot->items[0].title.rfind("Show Quistel", 0), 0u);
    const std::size_t shown = count("shown: ");
    send(SuiteCommand(ControlProtocol::Command::menuChoose,
                      {{"path", Plist(Plist::Array{Plist(0)})}, {"title", Plist(snapshot->items[0].title)}}));
    ASSERT_TRUE(runUntil([&] { return count("shown: ") > shown; })) << "Show Quistel opens the wheel";
    takesTheKeys();
    const std::size_t before = count("is not one of the wheel's");
    xdotool("key super+grave");
    EXPECT_TRUE(runUntil([&] { return count("is not one of the wheel's") > before; })) << "a Command key the wheel refuses";
    const std::size_t ended = count("ended: ");
    xdotool("key Return");
    ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; }));
    EXPECT_TRUE(runUntil([&] { return active(two); })) << "not turned: the window in front as it opened";
}

TEST_F(Quistel, AShortcutAnotherProgramHoldsIsRefusedAndSaidSoAndTheMenuStillOpensTheWheel) {
    // Another program holds Alt-Tab, as a window manager that keeps it does.
    test::XClient holder;
    const auto tab = holder.keycode(0xff09);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(holder.holdKey(*tab, XCB_MOD_MASK_1));
    ASSERT_TRUE(holder.sync());
    test::Xterm one("one", "50x12+40+60");
    ASSERT_TRUE(one.opened());
    start();
    EXPECT_TRUE(logged("could not register a keyboard shortcut (error "));
    EXPECT_TRUE(logged("shortcut Alt+Tab registered=false"));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id), std::string("settings")));
    EXPECT_TRUE(runUntil([] { return !test::XTools::visibleWindowsTitled("Quistel Settings").empty(); })) << "the settings window";
    const auto menu = send(SuiteCommand(ControlProtocol::Command::menu, {}));
    auto snapshot = MenuSnapshot::fromPlist(menu.count("items") ? &menu.at("items") : nullptr);
    ASSERT_TRUE(snapshot && !snapshot->items.empty());
    const std::size_t before = count("shown: ");
    send(SuiteCommand(ControlProtocol::Command::menuChoose, {{"path", Plist(Plist::Array{Plist(0)})}, {"title", Plist("Show Quistel")}}));
    EXPECT_TRUE(runUntil([&] { return count("shown: ") > before; })) << "Show Quistel still opens the wheel";
    xdotool("key Escape");
}

TEST_F(Quistel, QuittingAnXtermsAppClosesItAndAWindowThatAsksIsBroughtForward) {
    test::Xterm plain("plain", "50x12+40+60");
    test::ChildProcess asking({ULV_ASKING_WINDOW, "asking", "blue"});
    ASSERT_TRUE(plain.opened());
    ASSERT_TRUE(runUntil([&] { return !test::XTools::visibleWindowsTitled("asking").empty(); }));
    const std::uint32_t askingWindow = test::XTools::visibleWindowsTitled("asking").front();
    start();

    openByTheShortcut();
    xdotool("type plain");
    xdotool("key super+q");
    EXPECT_TRUE(runUntil([&] { return plain.ended(); })) << "the xterm quit";
    // The wheel stays once something was done in it: Esc clears the filter, then closes it.
    const std::size_t ended = count("ended: ");
    xdotool("key Escape key Escape keyup alt");
    ASSERT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "closed";

    ASSERT_TRUE(test::XTools::activate(askingWindow));
    openByTheShortcut();
    xdotool("type asking");
    xdotool("key super+q");
    // It stays past the patience, asking "save?": its window comes forward for the person to answer.
    EXPECT_TRUE(runUntil([&] {
        const std::string active = test::XTools::activeWindowName();
        return active == "asking" || active == "save?";
    })) << "brought forward";
    EXPECT_FALSE(asking.endsWithin(std::chrono::milliseconds(0))) << "still running";
    xdotool("keyup alt");
}

TEST_F(Quistel, ARolledUpXtermShowsRolledUpAndRollsDownFromTheWheel) {
    test::Xterm front("front", "60x15+40+300"), notes("notes", "60x15+700+150");
    ASSERT_TRUE(front.opened() && notes.opened());
    startDulmere();
    // Rolled up as a person does it, by a trigger click on its title band.
    auto frame = WindowList::window(notes.number());
    ASSERT_TRUE(frame);
    xdotool("mousemove " + std::to_string(int(frame->bounds.minX() + 150)) + " " + std::to_string(int(frame->bounds.minY() + 8)) +
            " keydown shift keydown ctrl click 1 keyup ctrl keyup shift");
    ASSERT_TRUE(runUntil([&] { return !inSight(notes.number()); })) << "rolled up";
    start();

    openByTheShortcut();
    xdotool("type notes");
    // Super-R on a rolled-up card is Roll Down: the wheel saw it rolled up.
    xdotool("key super+r");
    EXPECT_TRUE(runUntil([&] { return logged("is Unshade"); })) << "its card says it is rolled up";
    EXPECT_TRUE(runUntil([&] { return inSight(notes.number()); })) << "rolled down through its strip";
    xdotool("keyup alt");
}

// Super-R on an xterm's card is Roll Up while Dulmere takes requests: Quistel asks it by its notice,
// Dulmere rolls the xterm up and says so, and Quistel hears it within its wait. Dulmere takes such
// requests only from the suite's own apps, so Quistel runs under its own identifier here, taking
// its turn with the other tests that run one.
TEST_F(Quistel, SuperROnAnXtermsCardRollsItUpThroughDulmeresNotice) {
    ASSERT_TRUE(turn.emplace().held());
    id = Suite::orrelan();
    test::Xterm front("front", "60x15+40+300"), notes("notes", "60x15+700+150");
    ASSERT_TRUE(front.opened() && notes.opened());
    startDulmere();
    start();
    ASSERT_TRUE(inSight(notes.number()));
    // Quistel asks Dulmere for its list as it starts, and asks it to roll up only once it has heard
    // from it that it takes requests: on a busy machine that answer may come after the wheel opens.
    ASSERT_TRUE(runUntil([&] { return logged(" says 0 windows are shaded"); })) << "Quistel heard Dulmere's list";

    openByTheShortcut();
    xdotool("type notes");
    xdotool("key super+r");
    const std::string window = "'s window " + std::to_string(notes.number());
    EXPECT_TRUE(runUntil([&] { return logged(window + ": shaded") || logged(window + ": not shaded"); })) << "the wait ended";
    EXPECT_TRUE(logged(window + ": shaded")) << "Dulmere's list named it in time";
    EXPECT_TRUE(runUntil([&] { return !inSight(notes.number()); })) << "rolled up";
    xdotool("keyup alt key Escape key Escape");
}

// A file whose name has blanks and a dollar, dragged from another program onto the card in front and
// dropped: the window's app is started through its entry with the file's path as one argument, and
// its window is switched to.
TEST_F(Quistel, AFileDroppedOnACardReachesItsAppThroughItsDesktopEntry) {
    test::Xterm dropped("dropped", "50x12+40+60", "xterm", {"-class", "ULVDropTerm"}), other("other", "50x12+520+60");
    ASSERT_TRUE(dropped.opened() && other.opened());
    const std::string record = startWithDropApps();
    use({&dropped, &other});
    const std::string file = sandbox.path() + "/a note $HOME (2).txt";
    test::EntriesFolders::file(file, "noted\n");

    openByTheShortcut();
    test::FileDrag drag({file});
    ASSERT_TRUE(drag.began());
    const auto welcomed = ontoTheFrontCard(drag);
    // It came in beside the cards, where it was not welcome, and is still heard over one.
    ASSERT_TRUE(welcomed) << "the wheel welcomes the drag over the card in front";
    EXPECT_GT(*welcomed, 20) << "and not beside the cards";
    EXPECT_TRUE(drag.linking()) << "it would link the file, not copy or move it";
    EXPECT_EQ(drag.drop(), test::FileDrag::End::taken);
    EXPECT_GE(drag.asked(), 1) << "the wheel read the files from the drag";
    ASSERT_TRUE(runUntil([&] { return test::launchedArguments(record).has_value(); })) << "the app's program started";
    EXPECT_EQ(*test::launchedArguments(record), std::vector<std::string>{file});
    EXPECT_TRUE(logged("drop: 1 file handed to Dropped"));
    EXPECT_TRUE(runUntil([&] { return active(dropped); })) << "switched to the window of the card";
    EXPECT_FALSE(logged("files held over")) << "the drag only passed over the card";
    xdotool("keyup alt");
}

// A drop on the card of an app whose entry takes no files: the drag ends, told the files were not
// taken; nothing starts and the wheel stays.
TEST_F(Quistel, ADropOnTheCardOfAnAppThatTakesNoFilesEndsRefusedAndStartsNothing) {
    test::Xterm fileless("fileless", "50x12+40+60", "xterm", {"-class", "ULVFilelessTerm"}), other("other", "50x12+520+60");
    ASSERT_TRUE(fileless.opened() && other.opened());
    const std::string record = startWithDropApps();
    use({&fileless, &other});

    openByTheShortcut();
    const std::size_t ended = count("ended: ");
    {
        test::FileDrag drag({sandbox.path() + "/a.txt"});
        ASSERT_TRUE(drag.began());
        ASSERT_TRUE(ontoTheFrontCard(drag));
        EXPECT_EQ(drag.drop(), test::FileDrag::End::declined);
    }
    EXPECT_TRUE(runUntil([&] { return logged("drop: 1 file not handed to (it is not known where it is) Fileless"); }));
    // Anything wrongly started has its moment to write its record.
    test::runFor(0.3);
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(count("ended: "), ended) << "the wheel still shows";
    xdotool("key Escape keyup alt");
}

// Files held still over a card for the hold's time switch to its window while the drag goes on; the
// wheel closes and the drag, dropped where no window takes files, ends without a drop.
TEST_F(Quistel, FilesHeldOverACardWhileDraggingSwitchToItsWindow) {
    test::Xterm held("held", "50x12+40+60"), other("other", "50x12+520+60");
    ASSERT_TRUE(held.opened() && other.opened());
    start();
    use({&held, &other});

    openByTheShortcut();
    const std::size_t ended = count("ended: ");
    test::FileDrag drag({sandbox.path() + "/a.txt"});
    ASSERT_TRUE(drag.began());
    ASSERT_TRUE(ontoTheFrontCard(drag));
    EXPECT_TRUE(runUntil([&] { return logged("'s card: its window is switched to, the files still in hand"); }));
    EXPECT_TRUE(runUntil([&] { return active(held); })) << "switched to while the drag goes on";
    EXPECT_TRUE(runUntil([&] { return count("ended: ") > ended; })) << "the wheel closed";
    // The raised xterm takes no drops.
    ASSERT_TRUE(runUntil([&] { return drag.moveTo(200, 120) && drag.target() == 0; }));
    EXPECT_EQ(drag.drop(), test::FileDrag::End::nowhere);
    xdotool("keyup alt");
}

TEST_F(Quistel, TheHubsCommandsGetItsAnswersAndItsStatusItemAndMenuShowTheWheel) {
    test::Xterm one("one", "50x12+40+60");
    ASSERT_TRUE(one.opened());
    start();
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));
    EXPECT_EQ(said(ControlProtocol::Key::permissions), Plist("ok"));
    const auto keys = said(ControlProtocol::Key::keys);
    ASSERT_TRUE(keys && keys->asArray() && keys->asArray()->size() == 1u);
    const auto& entry = *keys->asArray()->front().asDictionary();
    EXPECT_EQ(entry.at("id"), Plist("Orrelan.show"));
    EXPECT_EQ(entry.at("keyCode"), Plist(48));
    EXPECT_EQ(entry.at("modifiers"), Plist(2));

    // The hub's shortcut changes: another id (which the suite's listener refuses against the published
    // list before the app is asked), keys the rule refuses, then keys it takes.
    const auto other = setKeys("Orrelan.peek", 2, 48);
    ASSERT_TRUE(other.contains("refused"));
    EXPECT_EQ(*other.at("refused").asText(), "This app has no shortcut named Orrelan.peek.");
    const auto alone = setKeys("Orrelan.show", 0, 0);
    ASSERT_TRUE(alone.contains("refused")) << "a letter alone";
    EXPECT_FALSE(alone.at("refused").asText()->empty());
    EXPECT_TRUE(setKeys("Orrelan.show", 1, 48).contains("done")) << "Ctrl+Tab";
    EXPECT_TRUE(runUntil([&] {
        const auto now = said(ControlProtocol::Key::keys);
        return now && now->asArray() && now->asArray()->front().asDictionary()->at("modifiers") == Plist(1);
    })) << "published";
    open("ctrl");
    letGo("ctrl");

    // Off, the shortcut does nothing; on again, it opens the wheel.
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id), std::string("disable")));
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(false); }));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id), std::string("enable")));
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));
    ASSERT_TRUE(Notices::post(ControlProtocol::channel(id), std::string("settings")));
    EXPECT_TRUE(runUntil([] { return !test::XTools::visibleWindowsTitled("Quistel Settings").empty(); })) << "the settings window";

    // The status item in the tray, and its menu as the hub reads and chooses it.
    const char* tray = std::getenv("ULV_TRAY_PID");
    ASSERT_TRUE(tray) << "the desktop has no tray host";
    EXPECT_TRUE(runUntil([&] { return x.embeds(static_cast<pid_t>(std::stol(tray)), app->pid()); })) << "in the tray";
    const auto menu = send(SuiteCommand(ControlProtocol::Command::menu, {}));
    auto snapshot = MenuSnapshot::fromPlist(menu.count("items") ? &menu.at("items") : nullptr);
    ASSERT_TRUE(snapshot && !snapshot->items.empty());
    EXPECT_EQ(snapshot->items[0].title, "Show Quistel");
    const std::size_t before = count("shown: ");
    send(SuiteCommand(ControlProtocol::Command::menuChoose, {{"path", Plist(Plist::Array{Plist(0)})}, {"title", Plist("Show Quistel")}}));
    EXPECT_TRUE(runUntil([&] { return count("shown: ") > before; })) << "the menu's item opens the wheel";
    xdotool("key Escape");
}

}  // namespace
}  // namespace ulv
