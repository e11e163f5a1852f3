// The roll-up feature over made-up seams: what a fresh install turns on, what standing down and the
// switches take away and give back, the hot keys others hold, the Screen Recording asks and the
// panel's Not Now, the click place, and the shade requests it takes only while active.
#include "ShadingKit/Feature/ShadingFeature.h"

#include "CommonCore/Keys/EventFlags.h"
#include "ShadingKit/Access/LiveShadeWindow.h"

#include "Platform/Desktop/Accessibility.h"
#include "TestSupportKit/EventLoop.h"
#include "WindowSharedKit/Target/GestureTarget.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ulv {
namespace {

// Keys another program holds: their hot keys are not registered.
struct Keys {
    std::set<std::pair<std::int64_t, int>> heldElsewhere;
    std::vector<std::string> made;  // "<code> <modifiers>"
    std::map<std::int64_t, std::function<void()>> pressed;
};

class FeatureTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    LocalNotificationCenter center;
    std::vector<std::string> lines;
    std::vector<std::string> announced;
    std::vector<std::string> took;
    Keys keys;
    bool granted = true;       // Screen Recording
    int systemAsks = 0, settingsOpened = 0;
    std::function<void()> allow, notNow;
    int requests = 0;
    std::map<std::uint32_t, ListedWindow> windows;
    bool deferReads = false;
    std::deque<Shader::Work> reads;
    FeatureStore store = FeatureStore::inMemory("shading");
    KeyGestures gestures;
    Qt::KeyboardModifiers heldNow;  // the modifiers held on the keyboard
    InputWatch input{gestures, [](InputWatch::Kind, std::function<void(const std::optional<InputWatch::Event>&)>) {
                         return Subscription([] {});
                     },
                     InputWatch::Now{[this] { return heldNow; }, [] { return std::optional<Point>(); }}};
    GestureTarget target;
    std::unique_ptr<ShadingFeature> feature;

    ShadingFeature::Seams seams() {
        ShadingFeature::Seams s{{}, store, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        Shader::Seams& e = s.shader;
        e.hasAccess = [] { return true; };
        e.displays = [] { return std::vector<Rect>{Rect(0, 0, 1920, 1080)}; };
        e.read = [this](Shader::Work work) {
            if (deferReads)
                reads.push_back(std::move(work));
            else
                work();
        };
        e.backOnMain = [](Shader::Work work) { work(); };
        e.announce = [this](const std::string&, const std::string& text) { announced.push_back(text); };
        e.beep = [] {};
        e.after = [](double, Shader::Work) {};
        e.listed = [this] {
            std::vector<ListedWindow> all;
            for (const auto& [number, w] : windows) all.push_back(w);
            return all;
        };
        e.hear = [](const std::string&, std::function<void()>) { return Subscription([] {}); };
        e.say = [this](const LogMessage& m) { lines.push_back(m.text()); };
        TriggerSeams& t = e.triggers;
        t.asks = ShadeAsks::Seams{&center, "shade",
                                  NoticePosters::Seams::atOnce(
                                      [](const std::string&) { return std::optional(SuitePeer::tokenFor(7, 1, 0)); },
                                      [](const SuitePeer::Token&) { return NoticePosters::Problem(); }),
                                  e.say};
        t.listedWindow = [this](std::uint32_t n) -> std::optional<ListedWindow> {
            auto found = windows.find(n);
            if (found == windows.end()) return std::nullopt;
            return found->second;
        };
        t.inScope = [](std::int32_t) { return true; };
        t.boardsPID = [] { return std::optional<std::int32_t>(); };
        t.ownWindow = [](std::uint32_t) { return std::shared_ptr<ShadeWindow>(); };
        t.standardWindows = [](std::int32_t pid, const std::set<std::uint32_t>& among) {
            std::vector<AXUIElement> kept;
            if (pid == 77 && among.contains(40)) kept.push_back(AX::createApplication(pid));
            return kept;
        };
        t.liveWindow = [](const AXUIElement& element) -> std::shared_ptr<ShadeWindow> {
            return std::make_shared<LiveShadeWindow>(element);
        };
        t.windowNumbered = [](std::uint32_t, std::int32_t) { return std::optional<AXUIElement>(); };
        s.watcher.say = e.say;
        s.watcher.onMain = [](std::function<void()> job) { job(); };
        s.watcher.now = Uptime::now;
        s.watcher.measuring = [] { return false; };
        s.screenRecordingGranted = [this] { return granted; };
        s.askScreenRecording = [this] { ++systemAsks; };
        s.openScreenRecordingSettings = [this] { ++settingsOpened; };
        s.showRequest = [this](const std::string&, std::function<void()> a, std::function<void()> n) {
            ++requests;
            allow = std::move(a);
            notNow = std::move(n);
        };
        s.hotKey = [this](std::int64_t code, Qt::KeyboardModifiers modifiers, std::function<void()> pressed) {
            keys.made.push_back(std::to_string(code) + " " + std::to_string(modifiers.toInt()));
            keys.pressed[code] = std::move(pressed);
            const bool elsewhere = keys.heldElsewhere.contains({code, modifiers.toInt()});
            return std::pair<bool, Subscription>(!elsewhere, Subscription([] {}));
        };
        s.isTestBuild = [] { return false; };
        s.testHooksOn = [] { return false; };
        s.postTook = [this](const std::string& t) { took.push_back(t); };
        s.say = e.say;
        return s;
    }

    void launch() {
        feature = std::make_unique<ShadingFeature>(gestures, input, target, seams());
        feature->launch();
    }
    bool said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

TEST_F(FeatureTest, AFreshInstallTurnsEverythingOnWithTheTitleBarAsThePlace) {
    launch();
    const ShadingSwitches on = feature->switches();
    EXPECT_TRUE(on.enabled && on.shadeOnTitleBarClick && on.shortcutOn && on.allShortcutOn && on.matchTitleBarColour);
    EXPECT_EQ(on.clickPlace, ClickPlace::titleBar);
    EXPECT_TRUE(feature->isActive());
    EXPECT_TRUE(feature->watcher().isEnabled());
    EXPECT_EQ(feature->watcher().triggerFlags(), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(feature->shader().said().place(), ClickPlace::titleBar);
    EXPECT_TRUE(feature->shader().said().takesRequests());
    EXPECT_EQ(keys.made.size(), 2u) << "both shortcuts' hot keys are asked for";
    EXPECT_EQ(feature->rollUpForTour(), "Ctrl+Shift+click the title bar");
    EXPECT_EQ(feature->missingPermission(), std::nullopt);
}

TEST_F(FeatureTest, StandingDownDropsTheHotKeysAndTheWatchersClicksAndTakingUpBringsThemBack) {
    launch();
    keys.made.clear();
    feature->setSuspended(true);
    EXPECT_FALSE(feature->watcher().isEnabled());
    EXPECT_TRUE(keys.made.empty()) << "no hot key while standing down";
    EXPECT_FALSE(feature->shader().said().takesRequests());
    feature->setSuspended(false);
    EXPECT_TRUE(feature->watcher().isEnabled());
    EXPECT_EQ(keys.made.size(), 2u);
}

TEST_F(FeatureTest, EachShortcutFollowsItsSwitchAndAKeyHeldElsewhereIsSaidOnThePage) {
    keys.heldElsewhere.insert({13, (Qt::ShiftModifier | Qt::ControlModifier).toInt()});
    launch();
    EXPECT_EQ(feature->page().content() != nullptr, true);
    auto& page = static_cast<ShadingKit::SettingsWindowController&>(feature->page());
    EXPECT_EQ(page.shortcutProblem, "Another app or Linux already uses Ctrl+Shift+W. Choose another shortcut.");
    keys.made.clear();
    feature->setShortcutOn(false);
    EXPECT_EQ(keys.made, std::vector<std::string>{"0 " + std::to_string((Qt::ShiftModifier | Qt::ControlModifier).toInt())});
    EXPECT_EQ(page.shortcutProblem, std::nullopt);
    feature->setClickOn(false);
    EXPECT_FALSE(feature->watcher().isEnabled());
    EXPECT_EQ(feature->rollUpForTour(), std::nullopt) << "neither the click nor the active-window shortcut";
}

TEST_F(FeatureTest, TheSecondAllowInARunAlsoOpensTheSettings) {
    launch();
    feature->allowScreenRecording();
    EXPECT_EQ(systemAsks, 1);
    EXPECT_EQ(settingsOpened, 0);
    EXPECT_TRUE(said("Screen Recording: Allow; Linux asked"));
    feature->allowScreenRecording();
    EXPECT_EQ(systemAsks, 2);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_TRUE(said("Screen Recording: Allow again; Linux asked, and System Settings opened"));
    EXPECT_TRUE(feature->askedThisRun());
}

TEST_F(FeatureTest, NotNowTurnsColourMatchingOffAndThePanelIsNotShownAgain) {
    granted = false;
    launch();
    EXPECT_EQ(feature->missingPermission(), "screen recording");
    EXPECT_EQ(feature->mayPictureTheScreen(), false);
    QMenu before;
    feature->addMenuItems(before);
    EXPECT_EQ(before.actions().size(), 3) << "with \u26A0\uFE0E Allow Color Matching\u2026";

    feature->shader().onWantsScreenRecording();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(said("a window shaded with its bar to be matched to its title bar: Screen Recording asked for"));
    ASSERT_TRUE(notNow);
    notNow();
    EXPECT_TRUE(said("Screen Recording: Not Now; the shaded bars stay plain, and it is not asked for again"));
    EXPECT_FALSE(feature->switches().matchTitleBarColour);
    EXPECT_EQ(feature->missingPermission(), std::nullopt);
    EXPECT_EQ(feature->mayPictureTheScreen(), std::nullopt);
    feature->shader().onWantsScreenRecording();
    EXPECT_EQ(requests, 1);
    QMenu after;
    feature->addMenuItems(after);
    EXPECT_EQ(after.actions().size(), 2);
}

TEST_F(FeatureTest, TheMenuCarriesASingleCharacterShortcutAsItsKey) {
    launch();
    QMenu menu;
    feature->addMenuItems(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    // The key column reads the desktop's words, as the toolkit would write them.
    EXPECT_EQ(menu.actions()[0]->text(), "Roll Up / Roll Down Active Window\t" +
                                             menu.actions()[0]->shortcut().toString(QKeySequence::NativeText));
    EXPECT_EQ(menu.actions()[0]->text(), "Roll Up / Roll Down Active Window\tCtrl+Shift+W");
    EXPECT_EQ(menu.actions()[0]->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(menu.actions()[1]->text(), "Roll Up / Roll Down All Windows    Ctrl+Shift+A");
    EXPECT_TRUE(menu.actions()[1]->shortcut().isEmpty());
}

TEST_F(FeatureTest, AClickPlaceIsStoredOnlyByItsOwnName) {
    launch();
    EXPECT_FALSE(feature->setClickPlace("Anywhere"));
    EXPECT_EQ(store.object("clickPlace"), std::nullopt);
    EXPECT_TRUE(feature->setClickPlace("anywhere"));
    EXPECT_EQ(store.string("clickPlace"), "anywhere");
    EXPECT_EQ(feature->shader().said().place(), ClickPlace::anywhere);
    EXPECT_EQ(feature->rollUpForTour(), "Ctrl+Shift+click the window");
}

TEST_F(FeatureTest, ShadeRequestsAreRefusedInOrderWithTheirSentences) {
    windows.emplace(40, ListedWindow(40, 77, 0, Rect(0, 0, 400, 300), 1, true));
    windows.emplace(41, ListedWindow(41, 77, 3, Rect(0, 0, 400, 300), 1, true));
    windows.emplace(42, ListedWindow(42, 77, 0, Rect(0, 0, 400, 300), 1, false));
    launch();
    const auto ask = [&](std::uint32_t window) {
        center.post(Notification{"shade", "v1;" + std::to_string(window), std::nullopt, std::string(":1.7")});
    };
    ask(99);
    ask(41);
    ask(42);
    ask(40);
    feature->setEnabled(false);
    ask(40);
    EXPECT_EQ(lines.size() >= 5, true);
    const std::vector<std::string> expected = {
        "asked to shade the window 99: there is no such window; nothing done",
        "asked to shade the window 41: it is not an open window on this desktop; nothing done",
        "asked to shade the window 42: it is not an open window on this desktop; nothing done",
        "asked to shade the window 40: its app did not give it; nothing done",
        "asked to shade the window 40: Shading is off; nothing done",
    };
    std::vector<std::string> asked;
    for (const auto& line : lines)
        if (line.rfind("asked to shade", 0) == 0) asked.push_back(line);
    EXPECT_EQ(asked, expected);
}

TEST_F(FeatureTest, AnAccessCheckWithoutTheWatcherRunningLeavesItAloneButDropsTheHotKeys) {
    launch();
    keys.made.clear();
    feature->accessLostForTest = true;
    feature->shader().tick();
    EXPECT_FALSE(feature->access().isGranted());
    EXPECT_FALSE(feature->watcherTakenOut());
    EXPECT_FALSE(said("Accessibility access was taken away: the click watcher is out of the path of clicks until it is back"));
    EXPECT_TRUE(keys.made.empty());
    feature->accessLostForTest = false;
    feature->shader().tick();
    EXPECT_TRUE(feature->access().isGranted());
    EXPECT_EQ(keys.made.size(), 2u) << "the hot keys follow the permission";
}

TEST_F(FeatureTest, ARefusedSavedShortcutIsReplacedAndSaidInTheLogAndOnThePage) {
    store.set(Plist(0), "hotKeyModifiers");
    launch();
    EXPECT_TRUE(said("the saved keyboard shortcut cannot be used; Ctrl+Shift+W is in its place"));
    auto& page = static_cast<ShadingKit::SettingsWindowController&>(feature->page());
    page.willShow();
    ASSERT_TRUE(page.shortcutNote());
    EXPECT_EQ(page.shortcutNote()->text().toStdString(), "The saved shortcut is unavailable. The default shortcut is active.");
    EXPECT_FALSE(page.shortcutNote()->isHidden());
    EXPECT_TRUE(page.allNote()->isHidden());
    EXPECT_EQ(page.expandButton()->text().toStdString(), "Roll Down All Windows");
    EXPECT_FALSE(page.expandButton()->isEnabled());
    EXPECT_TRUE(page.colourNote()->isHidden()) << "the screen's pictures are granted";
    EXPECT_TRUE(page.recordingButton()->isHidden());
}

TEST_F(FeatureTest, AHotKeySaysWhatItTookBeforeTheEngineActs) {
    launch();
    ASSERT_TRUE(keys.pressed.contains(0));
    keys.pressed[0]();
    EXPECT_EQ(took, std::vector<std::string>{"key:0"});
    EXPECT_TRUE(said("every window at once: 0 open, 0 to shade")) << "nothing to roll up, and the next press is taken";
    keys.pressed[0]();
    EXPECT_FALSE(said("every window at once: the last press is still at work; this one is not taken"));
}

TEST_F(FeatureTest, ASecondAllWindowsPressWhileTheFirstIsShadingIsNotTaken) {
    windows.emplace(40, ListedWindow(40, 77, 0, Rect(0, 0, 400, 300), 1, true));
    windows.emplace(41, ListedWindow(41, 77, 3, Rect(0, 0, 400, 300), 1, true));
    launch();
    deferReads = true;
    feature->toggleAll();
    EXPECT_TRUE(feature->shader().allOnItsWay);
    feature->toggleAll();
    EXPECT_TRUE(said("every window at once: the last press is still at work; this one is not taken"));
    // The windows are listed: the palette is left out, the window at layer 0 is on its way up.
    ASSERT_EQ(reads.size(), 1u);
    auto listing = std::move(reads.front());
    reads.pop_front();
    listing();
    EXPECT_TRUE(said("every window at once: 1 open, 1 to shade"));
    EXPECT_EQ(feature->shader().pending().size(), 1u);
    EXPECT_TRUE(feature->shader().allOnItsWay) << "until nothing is on its way";
}

TEST_F(FeatureTest, WithAClickShortcutTheTriggerIsNoKeysUntilTheShortcutIsPressedThenTheKeysHeldAtThatMoment) {
    store.set(Plist(true), "clickShortcut");
    store.set(Plist(15), "clickShortcutCode");
    store.set(Plist(SuiteKeys::control | SuiteKeys::option), "clickShortcutModifiers");
    store.set(Plist("R"), "clickShortcutLabel");
    launch();
    ASSERT_TRUE(feature->settings().clickShortcut());
    EXPECT_EQ(feature->watcher().triggerFlags(), Qt::KeyboardModifiers()) << "not begun";
    heldNow = Qt::ControlModifier | Qt::AltModifier;
    gestures.pressShortcut(KeyGestures::name(ShadingFeature::click));
    EXPECT_EQ(feature->watcher().triggerFlags(), Qt::ControlModifier | Qt::AltModifier);
    gestures.endBegun();
    EXPECT_EQ(feature->watcher().triggerFlags(), Qt::KeyboardModifiers());
    EXPECT_EQ(feature->rollUpForTour(), "Press Ctrl+Alt+R, keep holding Ctrl+Alt and click the title bar");
}

}  // namespace
}  // namespace ulv
