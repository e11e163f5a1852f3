// The registry of gestures on a real X desktop: the hot keys of the gestures' shortcuts are grabbed,
// begin their gesture when pressed, are let go while the registry stands down and taken back after;
// and the recorders it makes store what the user records through its checks.
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Ui/Recorders/HeldKeysRecorder.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "../GesturesForTests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ulv {
namespace {

using namespace test;
using SuiteKeys::Keys;

constexpr int sControl = SuiteKeys::control, sOption = SuiteKeys::option, sCommand = SuiteKeys::command;
constexpr std::int64_t keyR = 15, keyK = 40;

class DesktopGestures : public Gestures {
protected:
    void SetUp() override {
        // The recorders read the suite's published keys from the shared state: a home of the test's own.
        sandbox.enter();
        gestures.mayRegisterShortcuts = [] { return true; };
        rolling = add(click("Roll"), option, true, true, Keys(sControl | sOption, keyR, "R"));
    }

    // Whether another client (here a hot key of this process) can take the combination now.
    static bool free(const Keys& keys) {
        HotKey rival(*keys.keyCode, ModifierFlags::fromSuiteKeys(keys.modifiers), [] {});
        return rival.isRegistered();
    }

    test::Sandbox sandbox{"gestures-desktop"};
    KeyGesture rolling;
};

TEST_F(DesktopGestures, ShortcutsHotKeyBeginsItsGesture) {
    int begun = 0;
    gestures.onBegun = [&] { ++begun; };
    gestures.registerShortcuts();
    ASSERT_EQ(gestures.hotKeys().size(), 1u);
    EXPECT_TRUE(gestures.hotKeys()[0].second->isRegistered());
    EXPECT_TRUE(gestures.shortcutsNotTaken().empty());

    xdotool("keydown ctrl keydown alt key r");
    EXPECT_TRUE(test::runUntil([&] { return begun == 1; }, 10));
    EXPECT_EQ(gestures.keysHeldOn(rolling), control | option);
    EXPECT_TRUE(gestures.isBegunShortcutKey(keyR));
    xdotool("keyup alt keyup ctrl");
    // The input watch follows the modifiers: letting them go ends the gesture.
    gestures.checkBegun(Flags());
    EXPECT_EQ(gestures.begun(), std::nullopt);
}

TEST_F(DesktopGestures, StandingDownLetsTheKeysGoUntilItEnds) {
    const Keys controlOptionR(sControl | sOption, keyR, "R");
    gestures.registerShortcuts();
    ASSERT_FALSE(free(controlOptionR));

    gestures.setStandingDown(true);
    EXPECT_TRUE(gestures.hotKeys().empty());
    EXPECT_TRUE(free(controlOptionR)) << "the key was still grabbed while standing down";

    gestures.setStandingDown(false);
    ASSERT_EQ(gestures.hotKeys().size(), 1u);
    EXPECT_TRUE(gestures.hotKeys()[0].second->isRegistered());
    EXPECT_FALSE(free(controlOptionR));
}

TEST_F(DesktopGestures, ShortcutHeldElsewhereIsNotTakenAndTheOthersAre) {
    add(click("Off"), shift, false, true, Keys(sCommand, keyK, "K"));
    add(click("Bare"), shift, true, true, Keys(sControl | sOption));
    add(click("Free"), shift, true, true, Keys(sControl | sCommand, keyK, "K"));
    HotKey elsewhere(keyR, control | option, [] {});
    ASSERT_TRUE(elsewhere.isRegistered());

    gestures.registerShortcuts();
    // Neither the gesture switched off nor the one whose shortcut has no key gets a hot key.
    ASSERT_EQ(gestures.hotKeys().size(), 2u);
    EXPECT_EQ(gestures.hotKeys()[0].first, rolling);
    EXPECT_FALSE(gestures.hotKeys()[0].second->isRegistered());
    EXPECT_TRUE(gestures.hotKeys()[1].second->isRegistered());
    EXPECT_EQ(gestures.shortcutsNotTaken(), std::unordered_set<KeyGesture>{rolling});
}

class GestureRecorders : public DesktopGestures {
protected:
    void SetUp() override {
        DesktopGestures::SetUp();
        holding = add(held("Hold"), command);
        addShortcut("Shading.all", "Roll up all windows", Keys(sOption | sCommand, keyK, "K"));
        gestures.onKeysChanged = [this] { ++keysChanged; };
        layout = new QVBoxLayout(&window);
    }

    // Shows the recorder in an active window, starts it with a click and returns its outcomes.
    std::vector<KeysRecorderOutcome>& record(KeysRecorder* recorder) {
        layout->addWidget(recorder);
        recorder->onOutcome = [this](const KeysRecorderOutcome& o) { outcomes.push_back(o); };
        window.show();
        window.activateWindow();
        window.windowHandle()->requestActivate();
        EXPECT_TRUE(test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 10));
        QTest::mouseClick(recorder, Qt::LeftButton);
        EXPECT_TRUE(recorder->isRecording());
        return outcomes;
    }

    bool outcome(std::size_t count) {
        return test::runUntil([&] { return outcomes.size() >= count; }, 10);
    }

    KeyGesture holding;
    int keysChanged = 0;
    QWidget window;
    QVBoxLayout* layout = nullptr;
    std::vector<KeysRecorderOutcome> outcomes;
};

TEST_F(GestureRecorders, HeldRecorderRefusesAClashAndStoresWhatPasses) {
    KeysRecorder* recorder = gestures.recorder(holding, 240).release();
    EXPECT_EQ(recorder->id(), "Test.Hold");
    EXPECT_EQ(recorder->text().toStdString(), "Super");
    record(recorder);
    add(held("Peek"), control | option);

    xdotool("keydown ctrl keydown alt keyup alt");
    ASSERT_TRUE(outcome(1));
    EXPECT_EQ(outcomes[0], KeysRecorderOutcome::refused("These keys are already used by Peek."));
    // Control is still held from the refused set: letting it go offers it alone.
    xdotool("keyup ctrl");
    ASSERT_TRUE(outcome(2));
    EXPECT_EQ(outcomes[1], KeysRecorderOutcome::saved(std::nullopt));
    EXPECT_EQ(settings["Hold"].keys, control);
    EXPECT_EQ(keysChanged, 1);
    EXPECT_EQ(recorder->text().toStdString(), "Ctrl");
}

TEST_F(GestureRecorders, EitherRecorderSetsTheShortcutAndItsHotKey) {
    KeysRecorder* recorder = gestures.eitherRecorder(rolling, 240).release();
    EXPECT_EQ(recorder->text().toStdString(), "Ctrl+Alt+R+click");
    gestures.registerShortcuts();
    record(recorder);

    xdotool("keydown alt keydown super key k keyup super keyup alt");
    ASSERT_TRUE(outcome(1));
    EXPECT_EQ(outcomes[0], KeysRecorderOutcome::refused("These keys are already used to roll up all windows."));
    xdotool("keydown ctrl keydown super key k keyup super keyup ctrl");
    ASSERT_TRUE(outcome(2));
    EXPECT_EQ(outcomes[1].is, KeysRecorderOutcome::Case::saved);
    EXPECT_EQ(settings["Roll"].shortcut, Keys(sControl | sCommand, keyK, "K"));
    EXPECT_EQ(recorder->text().toStdString(), "Super+Ctrl+K+click");
    // The new shortcut is grabbed, the old one given back.
    EXPECT_FALSE(free(Keys(sControl | sCommand, keyK, "K")));
    EXPECT_TRUE(free(Keys(sControl | sOption, keyR, "R")));
}

TEST_F(GestureRecorders, ShortcutRecorderSetsThePlainShortcut) {
    KeysRecorder* recorder = gestures.shortcutRecorder("Shading.all", 240).release();
    EXPECT_EQ(recorder->what(), "Roll up all windows");
    record(recorder);
    xdotool("keydown ctrl keydown alt key r keyup alt keyup ctrl");
    ASSERT_TRUE(outcome(1));
    EXPECT_EQ(outcomes[0], KeysRecorderOutcome::refused("These keys are already used by Roll."));
    xdotool("keydown ctrl keydown alt key k keyup alt keyup ctrl");
    ASSERT_TRUE(outcome(2));
    EXPECT_EQ(outcomes[1].is, KeysRecorderOutcome::Case::saved);
    EXPECT_EQ(plain["Shading.all"].keys, Keys(sControl | sOption, keyK, "K"));
}

TEST_F(DesktopGestures, RecordersDoNotKeepTheRegistry) {
    std::unique_ptr<KeysRecorder> recorder;
    {
        KeyGestures alone;
        alone.registerGesture(
            held("Hold"), std::nullopt, [] { return std::string("Hold"); }, [] { return option; }, [] { return true; },
            [](Flags) { return std::nullopt; }, [](Flags) {});
        recorder = alone.recorder(held("Hold"), 200);
        EXPECT_EQ(recorder->text().toStdString(), "Alt");
    }
    recorder->refresh();
    EXPECT_EQ(recorder->text().toStdString(), "None");
}

}  // namespace
}  // namespace ulv

int main(int argc, char** argv) {
    // Widgets, hot keys and recorders need the application object first.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
