// Hot keys between real processes on a real X server: presses made by the test extension reach the
// app that registered the keys, whatever lock keys are on; a second app is refused; a held key is
// released once; and a recording in one app, bare or through its key recorder, stands the other's
// hot keys down until it ends.
#include "ProbeApp.h"
#include "TestSupport/Files.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace ulv {
namespace {

using test::Home;
using test::ProbeApp;
namespace Keysym = test::Keysym;

// Control-Option-K: the suite's key code of K is 40, Control and Option are bits 1 and 2.
constexpr const char* controlOptionK = "hotkey 40 3";
const std::vector<std::uint32_t> pressingControlOptionK{Keysym::controlL, Keysym::altL, 'k'};

constexpr std::uint16_t lockMask = 2;
constexpr std::uint16_t mod2Mask = 16;  // where the stock keyboard map puts Num Lock

class HotKeyDesktop : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(keys.connected()); }

    std::string fennic() const { return home.bundle("Dulmere", "Fennic", "com.quembly.fennic.dev"); }
    std::string orrelan() const { return home.bundle("Quistel", "Orrelan", "com.quembly.orrelan.dev"); }

    // The probes run under Dulmere's and Quistel's own identifiers.
    test::SuiteTurn turn;
    Home home;
    test::XClient keys;
};

struct LockCase {
    const char* name;
    std::vector<std::uint32_t> toggles;  // lock keys pressed once before the hot key
    std::uint16_t expectedLocks;
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class HotKeyLocks : public HotKeyDesktop, public testing::WithParamInterface<LockCase> {};

TEST_P(HotKeyLocks, FiresOnPressAndReleaseWhateverLockKeysAreOn) {
    ProbeApp app(home, fennic());
    ASSERT_EQ(app.says(), "ready");
    ASSERT_EQ(app.says(controlOptionK), "registered 1 id 1");
    for (auto lock : GetParam().toggles) keys.type({lock});
    ASSERT_EQ(keys.modifierState() & (lockMask | mod2Mask), GetParam().expectedLocks);

    keys.type(pressingControlOptionK);
    EXPECT_EQ(app.says(), "pressed");
    EXPECT_EQ(app.says(), "released");
}

INSTANTIATE_TEST_SUITE_P(Table, HotKeyLocks,
                         testing::Values(LockCase{"NoLocks", {}, 0},
                                         LockCase{"CapsLock", {Keysym::capsLock}, lockMask},
                                         LockCase{"NumLock", {Keysym::numLock}, mod2Mask},
                                         LockCase{"CapsAndNumLock", {Keysym::capsLock, Keysym::numLock},
                                                  lockMask | mod2Mask}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeyDesktop, SecondRegistrationOfACombinationIsRefusedAndLogged) {
    ProbeApp first(home, fennic());
    ASSERT_EQ(first.says(), "ready");
    ASSERT_EQ(first.says(controlOptionK), "registered 1 id 1");
    // The same process cannot take its own combination twice either; ids count on.
    EXPECT_EQ(first.says(controlOptionK), "registered 0 id 2");

    ProbeApp second(home, orrelan());
    ASSERT_EQ(second.says(), "ready");
    EXPECT_EQ(second.says(controlOptionK), "registered 0 id 1");
    second.quit();
    const std::string log = test::contentOf(home.logFile("Orrelan"));
    EXPECT_NE(log.find("could not register a keyboard shortcut (error 10): another app or Linux may be using it"),
              std::string::npos)
        << log;

    // The key still belongs to the first app.
    keys.type(pressingControlOptionK);
    EXPECT_EQ(first.says(), "pressed");
    EXPECT_EQ(first.says(), "released");
}

TEST_F(HotKeyDesktop, HotKeyDroppedOnAnotherThreadGivesItsKeyBack) {
    ProbeApp first(home, fennic());
    ASSERT_EQ(first.says(), "ready");
    ASSERT_EQ(first.says(controlOptionK), "registered 1 id 1");
    ASSERT_EQ(first.says("drop-elsewhere"), "dropped");
    // Answered on the main loop, so the work handed to it before has been done.
    ASSERT_EQ(first.says("ping"), "pong");

    ProbeApp second(home, orrelan());
    ASSERT_EQ(second.says(), "ready");
    EXPECT_EQ(second.says(controlOptionK), "registered 1 id 1");
}

TEST_F(HotKeyDesktop, HeldKeyIsReleasedOnceThroughItsAutoRepeat) {
    ASSERT_EQ(std::system("xset r on && xset r rate 200 30"), 0);
    ProbeApp app(home, fennic());
    ASSERT_EQ(app.says(), "ready");
    ASSERT_EQ(app.says(controlOptionK), "registered 1 id 1");

    keys.down(Keysym::controlL);
    keys.down(Keysym::altL);
    keys.down('k');
    // Long enough for dozens of repeats at 30 a second after 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    keys.up('k');
    keys.up(Keysym::altL);
    keys.up(Keysym::controlL);

    EXPECT_EQ(app.says(), "pressed");
    EXPECT_EQ(app.says(), "released");
    EXPECT_EQ(app.says("ping"), "pong") << "the held key was reported more than once";
}

enum class Ending { stop, recorderEnds, backstop };

struct EndingCase {
    const char* name;
    Ending ending;
    const char* watch;  // the listener's watch, with its backstop in seconds
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class StandDownAcrossApps : public HotKeyDesktop, public testing::WithParamInterface<EndingCase> {};

TEST_P(StandDownAcrossApps, RecordingElsewhereStandsTheHotKeysDownUntilItEnds) {
    ProbeApp listener(home, fennic());
    ASSERT_EQ(listener.says(), "ready");
    ASSERT_EQ(listener.says(controlOptionK), "registered 1 id 1");
    ASSERT_EQ(listener.says(GetParam().watch), "watching");

    ProbeApp recorder(home, orrelan());
    ASSERT_EQ(recorder.says(), "ready");
    ASSERT_EQ(recorder.says("record"), "recording");
    EXPECT_EQ(listener.says(), "down");
    // While it records, the recorder holds the keyboard, so the window manager's keys stand down too.
    EXPECT_TRUE(keys.keyboardIsTaken());

    switch (GetParam().ending) {
    case Ending::stop:
        EXPECT_EQ(recorder.says("stop"), "stopped");
        break;
    case Ending::recorderEnds:
        recorder.kill();
        break;
    case Ending::backstop:
        break;  // the recorder goes on, and is given up on
    }
    EXPECT_EQ(listener.says(), "up");
    EXPECT_EQ(listener.says(), "registered 1 id 2");
    if (GetParam().ending == Ending::backstop) return;

    EXPECT_FALSE(keys.keyboardIsTaken());
    keys.type(pressingControlOptionK);
    EXPECT_EQ(listener.says(), "pressed");
    EXPECT_EQ(listener.says(), "released");
}

INSTANTIATE_TEST_SUITE_P(Table, StandDownAcrossApps,
                         testing::Values(EndingCase{"RecorderSaysStop", Ending::stop, "standdown"},
                                         EndingCase{"RecorderEnds", Ending::recorderEnds, "standdown"},
                                         EndingCase{"RecorderNeverStops", Ending::backstop, "standdown 1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeyDesktop, KeysStillReachTheRecordingAppsOwnWindow) {
    ProbeApp recorder(home, orrelan());
    ASSERT_EQ(recorder.says(), "ready");
    ASSERT_EQ(recorder.says("window"), "window active");
    ASSERT_EQ(recorder.says("record"), "recording");
    ASSERT_TRUE(keys.keyboardIsTaken());
    keys.type({'k'});
    EXPECT_EQ(recorder.says(), "typed 40 K");
    keys.type({0xFF0D});
    EXPECT_EQ(recorder.says(), "typed 36 Return");
}

TEST_F(HotKeyDesktop, RecorderInOneAppLetsAnotherAppsKeysGoUntilItHasItsShortcut) {
    constexpr std::uint16_t controlOption = 4 | 8;
    ProbeApp listener(home, fennic());
    ASSERT_EQ(listener.says(), "ready");
    ASSERT_EQ(listener.says(controlOptionK), "registered 1 id 1");
    ASSERT_EQ(listener.says("standdown"), "watching");
    ASSERT_FALSE(keys.canGrabKey('k', controlOption)) << "the listener does not hold its key";

    ProbeApp settings(home, orrelan());
    ASSERT_EQ(settings.says(), "ready");
    ASSERT_EQ(settings.says("recorder"), "recorder active");
    ASSERT_EQ(settings.says("click-recorder"), "recorder recording");
    EXPECT_EQ(listener.says(), "down");
    // Any other program may now have the listener's key.
    EXPECT_TRUE(keys.canGrabKey('k', controlOption));

    // The shortcut typed into the recorder ends the recording.
    keys.type({Keysym::controlL, Keysym::altL, 'j'});
    EXPECT_EQ(settings.says(), "recorder stopped");
    EXPECT_EQ(settings.says(), "recorder saved Ctrl+Alt+J");
    EXPECT_EQ(listener.says(), "up");
    EXPECT_EQ(listener.says(), "registered 1 id 2");
    EXPECT_FALSE(keys.canGrabKey('k', controlOption));
    keys.type(pressingControlOptionK);
    EXPECT_EQ(listener.says(), "pressed");
    EXPECT_EQ(listener.says(), "released");
}

TEST_F(HotKeyDesktop, AppStartingDuringARecordingAsksAndStandsDown) {
    ProbeApp recorder(home, orrelan());
    ASSERT_EQ(recorder.says(), "ready");
    ASSERT_EQ(recorder.says("record"), "recording");

    ProbeApp listener(home, fennic());
    ASSERT_EQ(listener.says(), "ready");
    ASSERT_EQ(listener.says(controlOptionK), "registered 1 id 1");
    ASSERT_EQ(listener.says("standdown"), "watching");
    EXPECT_EQ(listener.says(), "down");

    EXPECT_EQ(recorder.says("stop"), "stopped");
    EXPECT_EQ(listener.says(), "up");
}

}  // namespace
}  // namespace ulv
