// The launch-box controller over a stand-in desktop for its keys, timers and hot keys, with its real
// veil, dot and launcher on a private X desktop: the hold's sequences through the held-keys seam and
// through the keyboard's, the shortcut's hot key armed, refused and stood down, and a start that
// runs once whatever its watches gave.
#include "ZentrelKit/Controller/Controller.h"
#include "ZentrelKit/Tour/ZentrelTour.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "TestSupport/LogFile.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include "CommonKit/Ui/ScreenReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace ulv::zentrel {
namespace {

using test::runUntil;

const bool application = test::applicationForEveryTest();
const Keys coc = Keys::control | Keys::option | Keys::command;
constexpr std::uint16_t escape = 53;

// The desktop as the test scripts it.
struct Desk {
    int modifiers = 0;
    bool button = false;
    int modifierWatches = 0;
    bool keyWatchLive = false;
    std::function<void()> pending;  // the start delay, fired by the test
    bool hotKeysTaken = true;
    std::vector<SuiteKeys::Keys> registered;  // hot keys alive now
    std::function<void()> hotKeyAction;
    bool watchesGiveNothing = false;

    ControllerSeams seams() {
        ControllerSeams s;
        s.modifiersNow = [this] { return modifiers; };
        s.buttonDown = [this] { return button; };
        s.pointer = ControllerSeams::live().pointer;  // the real one, which the veil follows
        s.watchModifiers = [this](std::function<void(int)>) {
            ++modifierWatches;
            return watchesGiveNothing ? Subscription() : Subscription([] {});
        };
        s.watchKeyDowns = [this](std::function<void(std::uint16_t)>) {
            keyWatchLive = true;
            return Subscription([this] { keyWatchLive = false; });
        };
        s.hotKey = [this](const SuiteKeys::Keys& keys, std::function<void()> action) -> std::shared_ptr<void> {
            if (!hotKeysTaken) return nullptr;
            registered.push_back(keys);
            hotKeyAction = action;
            return std::shared_ptr<void>(new int(0), [this](void* p) {
                delete static_cast<int*>(p);
                registered.clear();
            });
        };
        s.after = [this](double, std::function<void()> action) {
            pending = std::move(action);
            return Subscription([this] { pending = nullptr; });
        };
        s.watchDisplays = [](std::function<void()>) { return Subscription([] {}); };
        return s;
    }
};

struct Held { Keys keys; };        // through the held-keys seam
struct Pressed { int modifiers; };  // through the keyboard
struct DelayOver {};
struct Key { std::uint16_t code; };
struct StandDown { bool on; };
struct SwitchOff {};
struct ButtonDown {};
using Step = std::variant<Held, Pressed, DelayOver, Key, StandDown, SwitchOff, ButtonDown>;

struct HoldCase {
    const char* what;
    std::vector<Step> steps;
    bool veil;
    bool watches;
    std::vector<std::string> logged;  // in this order; empty for a log without a word of the hold
};

class ControllerTest : public testing::Test {
protected:
    void SetUp() override { sandbox.enter(); }
    void make() {
        controller = std::make_unique<Controller>(*store, desk.seams());
        controller->start();
    }
    void take(const Step& step) {
        if (auto* s = std::get_if<Held>(&step)) {
            controller->keysSaidHeld = s->keys;
            controller->modifiersChanged(0);
        } else if (auto* s = std::get_if<Pressed>(&step)) {
            desk.modifiers = s->modifiers;
            controller->modifiersChanged(s->modifiers);
        } else if (std::holds_alternative<DelayOver>(step)) {
            ASSERT_TRUE(desk.pending) << "the delay runs";
            auto fire = std::exchange(desk.pending, nullptr);
            fire();
        } else if (auto* s = std::get_if<Key>(&step)) {
            controller->keyPressed(s->code);
        } else if (auto* s = std::get_if<StandDown>(&step)) {
            controller->standDown(s->on);
        } else if (std::holds_alternative<SwitchOff>(step)) {
            controller->setOn(false);
        } else if (std::holds_alternative<ButtonDown>(step)) {
            desk.button = true;
        }
    }
    void TearDown() override {
        controller.reset();
        test::runPending();
    }

    test::Sandbox sandbox{"zentrel-controller"};
    test::LogFile logFile{Log::setFile};
    std::unique_ptr<MemoryStore> store = std::make_unique<MemoryStore>();
    Desk desk;
    std::unique_ptr<Controller> controller;
};

TEST_F(ControllerTest, HeldKeysBeginShowAndAbandonBoxesAsTheHoldSays) {
    const std::vector<HoldCase> cases{
        {"held past the delay shows the veil", {Held{coc}, DelayOver{}}, true, true, {}},
        {"let go before the delay leaves no trace", {Held{coc}, Held{Keys()}}, false, false, {}},
        {"Esc with the veil up abandons it, until the keys are let go",
         {Pressed{11}, DelayOver{}, Key{escape}, Pressed{15}, Pressed{11}},
         false, false, {"box abandoned by Esc", "no box: the keys were reached by letting go of another key"}},
        {"another key abandons it", {Pressed{11}, DelayOver{}, Key{0}}, false, false,
         {"box abandoned: a key was pressed with the trigger keys held"}},
        {"keys said held ignore key presses", {Held{coc}, DelayOver{}, Key{escape}}, true, true, {}},
        {"another modifier abandons it", {Held{coc}, DelayOver{}, Held{coc | Keys::shift}}, false, false,
         {"box abandoned: another modifier key was pressed"}},
        {"switched off, no box", {SwitchOff{}, Held{coc}}, false, false, {"no box: Brellide is switched off"}},
        {"switching off leaves a box on screen", {Held{coc}, DelayOver{}, SwitchOff{}}, true, true, {}},
        {"a button down, no box", {ButtonDown{}, Held{coc}}, false, false, {"no box: a mouse button is down"}},
        {"recording elsewhere abandons the box", {Held{coc}, DelayOver{}, StandDown{true}}, false, false,
         {"keys stood down: keys are being recorded", "box abandoned: keys are being recorded"}},
        {"a box too small opens nothing and says nothing", {Held{coc}, DelayOver{}, Held{Keys()}}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store = std::make_unique<MemoryStore>();
        desk = Desk();
        test::XTools::movePointer(300, 300);
        make();
        const std::size_t before = logFile.text().size();
        for (const Step& step : c.steps) take(step);
        EXPECT_EQ(controller->overlay().showsPanels(), c.veil);
        EXPECT_EQ(controller->hold().veilShown(), c.veil);
        EXPECT_EQ(controller->watchesKeys(), c.watches);
        EXPECT_EQ(desk.keyWatchLive, c.watches);
        EXPECT_FALSE(controller->launcher().isOpen());
        const std::string log = logFile.text().substr(before);
        std::size_t at = 0;
        for (const std::string& line : c.logged) {
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " in\n" << log;
        }
        if (c.logged.empty()) {
            EXPECT_EQ(log.find("box"), std::string::npos) << log;
        }
        if (!c.veil) {
            EXPECT_TRUE(runUntil([&] { return !controller->startDot().isShown(); })) << "the dot goes";
        }
        controller.reset();
    }
}

TEST_F(ControllerTest, ADrawnBoxOpensTheLauncherOverIt) {
    test::XTools::movePointer(200, 200);
    make();
    take(Held{coc});
    EXPECT_TRUE(controller->startDot().isShown());
    take(DelayOver{});
    ASSERT_TRUE(controller->overlay().showsPanels());
    test::XTools::movePointer(640, 520);
    ASSERT_TRUE(runUntil([&] { return controller->overlay().box().width() >= 400 && controller->overlay().box().height() >= 300; }));
    take(Held{Keys()});
    EXPECT_FALSE(controller->overlay().showsPanels());
    EXPECT_TRUE(controller->launcher().isOpen());
    EXPECT_NE(logFile.text().find("box drawn: (200, 200) 440 \u00D7 320"), std::string::npos) << logFile.text();
    EXPECT_TRUE(runUntil([&] { return !controller->startDot().isShown(); }));
}

TEST_F(ControllerTest, TheShortcutIsArmedStoodDownAndItsOwnKeyKeepsTheBox) {
    ASSERT_EQ(Settings(*store).useShortcut(SuiteKeys::Keys(3, 11, "B")), std::nullopt);
    make();
    ASSERT_EQ(desk.registered.size(), 1u);
    EXPECT_EQ(desk.registered[0], SuiteKeys::Keys(3, 11, "B"));
    desk.modifiers = 3;
    desk.hotKeyAction();
    EXPECT_TRUE(controller->overlay().showsPanels()) << "the veil at once";
    controller->keyPressed(11);
    EXPECT_TRUE(controller->overlay().showsPanels()) << "the shortcut's own key again";
    controller->standDown(true);
    EXPECT_FALSE(controller->overlay().showsPanels());
    EXPECT_TRUE(desk.registered.empty()) << "no hot key while another app records keys";
    controller->standDown(false);
    EXPECT_EQ(desk.registered.size(), 1u) << "back once the recording is over";
    controller->setOn(false);
    EXPECT_TRUE(desk.registered.empty()) << "none while off";
}

TEST_F(ControllerTest, ARefusedShortcutIsNotedInTheSettingsWindow) {
    ASSERT_EQ(Settings(*store).useShortcut(SuiteKeys::Keys(3, 11, "B")), std::nullopt);
    desk.hotKeysTaken = false;
    make();
    EXPECT_TRUE(controller->shortcutNotTaken());
    controller->showSettings();
    ASSERT_TRUE(controller->settingsWindow().note());
    EXPECT_EQ(controller->settingsWindow().note()->text().toStdString(),
              "Another app or Linux already uses Ctrl+Alt+B. Choose another shortcut.");
    EXPECT_FALSE(controller->settingsWindow().note()->isHidden());
    desk.hotKeysTaken = true;
    ASSERT_EQ(controller->settings().useHeldKeys(coc), std::nullopt);
    EXPECT_FALSE(controller->shortcutNotTaken());
    EXPECT_TRUE(controller->settingsWindow().note()->isHidden()) << "the held keys need no hot key";
}

// The note about one screen reader's use of Control with Option never shows here, also while this
// desktop's screen reader runs, for trigger keys that hold the pair.
TEST_F(ControllerTest, TheSettingsWindowShowsNoScreenReaderNoteWithAScreenReaderOn) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    set << QString("org.a11y.Status") << QString("ScreenReaderEnabled") << QVariant::fromValue(QDBusVariant(true));
    ASSERT_EQ(QDBusConnection::sessionBus().call(set).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(runUntil([] { return ScreenReader::isOn(); }));
    make();
    ASSERT_EQ(controller->settings().useHeldKeys(coc), std::nullopt);
    controller->showSettings();
    ASSERT_TRUE(controller->settingsWindow().note());
    EXPECT_TRUE(controller->settingsWindow().note()->isHidden()) << controller->settingsWindow().note()->text().toStdString();
}

TEST_F(ControllerTest, StartRunsOnceWhateverItsWatchesGave) {
    desk.watchesGiveNothing = true;
    make();
    controller->start();
    EXPECT_EQ(desk.modifierWatches, 1);
    EXPECT_TRUE(controller->started());
    EXPECT_TRUE(controller->index().isWatching());
}

TEST_F(ControllerTest, AFailedMoveOfTheWindowInFrontSaysWhyOnceAndTheBoxCameToNothingOnce) {
    store->set(Plist(true), "emptyReturnMovesWindow");
    make();
    int cameToNothing = 0;
    auto told = controller->launcher().onCameToNothing;
    controller->launcher().onCameToNothing = [&cameToNothing, told] {
        ++cameToNothing;
        told();
    };
    controller->launcher().open(Rect(200, 200, 400, 300), Rect(0, 0, 1920, 1080));
    // Return once the launcher holds the keyboard.
    ASSERT_TRUE(runUntil([&] { return controller->launcher().panel() && controller->launcher().panel()->isActiveWindow(); }));
    ASSERT_TRUE(test::XTools::pressKey("Return"));
    ASSERT_TRUE(runUntil([&] { return !controller->launcher().notice().panels().empty(); })) << logFile.text();
    EXPECT_EQ(cameToNothing, 1);
    const std::string log = logFile.text();
    const auto said = log.find("said in the box: ");
    ASSERT_NE(said, std::string::npos);
    EXPECT_EQ(log.find("said in the box: ", said + 1), std::string::npos) << log;
}

TEST_F(ControllerTest, TheTourMovesOnWhenABoxIsDrawnGoesBackWhenItComesToNothingAndEndsWhenItsAppIsPlaced) {
    test::XTools::movePointer(200, 200);
    make();
    const auto tour = ZentrelTour::make(*controller);
    tour->play();
    tour->pressButton();
    // Accessibility is granted here, so its step passes by itself; switching on runs without a card.
    ASSERT_TRUE(runUntil([&] { return tour->stepIndex() == 4; })) << "the keys step, waiting for a box";
    const auto drawBox = [&] {
        take(Held{coc});
        take(DelayOver{});
        test::XTools::movePointer(640, 520);
        ASSERT_TRUE(runUntil([&] { return controller->overlay().box().width() >= 400; }));
        take(Held{Keys()});
    };
    drawBox();
    EXPECT_TRUE(runUntil([&] { return tour->stepIndex() == 5; })) << "\"box-drawn\" moves it on";
    EXPECT_TRUE(tour->anchor("launcher")) << "the launcher's frame is the step's anchor";
    controller->launcher().abandon("box abandoned by Esc in the launcher");
    EXPECT_TRUE(runUntil([&] { return tour->stepIndex() == 4; })) << "a box that came to nothing takes it back";
    EXPECT_FALSE(tour->anchor("launcher"));
    test::XTools::movePointer(200, 200);
    drawBox();
    ASSERT_TRUE(runUntil([&] { return tour->stepIndex() == 5; }));
    controller->launcher().onPlaced();
    EXPECT_TRUE(runUntil([&] { return tour->stepIndex() == 6; })) << "\"app-launched\" moves it on";
}

}  // namespace
}  // namespace ulv::zentrel
