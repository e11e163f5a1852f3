// The controller over a register of hot keys the test answers, a wheel door that writes down what it
// is asked, and a window source whose permissions the test sets: the show shortcut and its Shift
// variant, stand-down, the refused shortcut's note and launch text, the first opening's questions,
// the Screen Recording asks, and what it tells the hub and the status menu.
#include "OrrelanKit/Controller/Controller.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

struct Door final : WheelDoor {
    explicit Door(std::vector<std::string>& said) : said(said) {}
    bool isOpen() const override { return open_; }
    void open(std::optional<int> held) override {
        said.push_back(held ? "open " + std::to_string(*held) : "open");
        open_ = true;
    }
    void turn(int by) override { said.push_back("turn " + std::to_string(by)); }
    void setOnEvent(std::function<void(const std::string&)> e) override { onEvent = std::move(e); }
    void setHotKeys(std::function<bool(std::int64_t, int)> h) override { hotKeys = std::move(h); }
    std::vector<std::string>& said;
    std::function<void(const std::string&)> onEvent;
    std::function<bool(std::int64_t, int)> hotKeys;
    bool open_ = false;
};

struct Source final : WindowSource {
    bool standIn = false;
    bool pictures = true;
    int starts = 0;
    void start() override { ++starts; }
    bool isStandIn() const override { return standIn; }
    bool canAct() const override { return true; }
    bool canPicture() const override { return pictures; }
    bool canShade() const override { return false; }
    std::vector<Window> listWindows() override { return {}; }
    std::optional<std::uint32_t> inUse() const override { return std::nullopt; }
    std::vector<Window> inFocusOrder(std::vector<Window> w) const override { return w; }
    void lookInDock(std::function<void(std::vector<Window>)> then) override { then({}); }
    void titles(const std::vector<Window>&, std::function<void(std::map<std::uint32_t, std::string>)> then) override { then({}); }
    std::optional<QImage> icon(const Window&) override { return std::nullopt; }
    void picture(const Window&, double, double, std::function<void(std::optional<QImage>)> then) override { then(std::nullopt); }
    void setMinimized(const Window&, bool, Done then) override { then(false); }
    void close(const Window&, std::function<void(CloseOutcome)>) override {}
    void quitApp(const Window&, std::function<void(std::optional<bool>)> then) override { then(false); }
    void focus(const Window&, std::optional<Rect>) override {}
    bool open(const std::vector<std::filesystem::path>&, const Window&) override { return false; }
    void unshade(const Window&, Done then) override { then(false); }
    void shade(const Window&, Done then) override { then(false); }
    std::map<std::uint32_t, WindowState> boardStates() const override { return {}; }
    void setOnBoardsChanged(std::function<void()>) override {}
};

struct Registration {
    std::int64_t keyCode;
    int modifiers;
    std::weak_ptr<void> key;
};

class Stage {
public:
    explicit Stage(MemoryStore::Values values = {}, bool testBuild = false, bool trusted = true) : store(std::move(values)) {
        AccessibilityAccess::use({[this] { return trusted_; }, [this] { return trusted_; }, [] {}});
        trusted_ = trusted;
        Controller::Seams s;
        s.testBuild = testBuild;
        s.source = [this](bool, std::function<void(const std::string&)>) {
            auto made = std::make_unique<Source>();
            source = made.get();
            return made;
        };
        s.wheel = [this](WindowSource&, Settings&) {
            auto made = std::make_unique<Door>(said);
            door = made.get();
            return made;
        };
        s.registerKey = [this](std::int64_t code, int modifiers, std::function<void()> action) -> std::optional<ShortcutKey::Registered> {
            auto key = std::make_shared<std::function<void()>>(std::move(action));
            registrations.push_back({code, modifiers, key});
            const bool takes = refuses.count(modifiers) == 0;
            return ShortcutKey::Registered{key, takes};
        };
        s.askForPictures = [this] {
            ++systemAsks;
            return picturesGranted;
        };
        s.openPicturesSettings = [this] { ++settingsOpened; };
        controller = std::make_unique<Controller>(store, std::move(s));
    }
    ~Stage() {
        if (auto* panel = AccessRequest::current()) panel->closeByItsApp();
        AccessibilityAccess::use(AccessibilityAccess::Seams::live());
    }
    // The action of the live hot key registered with these modifiers.
    void press(int modifiers) {
        for (auto it = registrations.rbegin(); it != registrations.rend(); ++it)
            if (auto key = it->key.lock(); key && it->modifiers == modifiers) {
                (*std::static_pointer_cast<std::function<void()>>(key))();
                return;
            }
        ADD_FAILURE() << "no hot key held for " << modifiers;
    }
    std::vector<std::pair<std::int64_t, int>> held() const {
        std::vector<std::pair<std::int64_t, int>> out;
        for (const auto& r : registrations)
            if (!r.key.expired()) out.emplace_back(r.keyCode, r.modifiers);
        return out;
    }

    test::LogFile logFile{Log::setFile};
    MemoryStore store;
    bool trusted_ = true;
    std::set<int> refuses;
    bool picturesGranted = false;
    int systemAsks = 0;
    int settingsOpened = 0;
    std::vector<Registration> registrations;
    std::vector<std::string> said;
    Source* source = nullptr;
    Door* door = nullptr;
    std::unique_ptr<Controller> controller;
};

MemoryStore::Values shortcut(int modifiers, std::int64_t keyCode = 48, const char* label = "Tab") {
    return {{"shortcutKeyCode", Plist(std::int64_t(keyCode))},
            {"shortcutModifiers", Plist(std::int64_t(modifiers))},
            {"shortcutLabel", Plist(std::string(label))}};
}

struct RegisterCase {
    const char* what;
    MemoryStore::Values stored;
    bool testBuild;
    std::set<int> refuses;
    std::vector<std::pair<std::int64_t, int>> held;
    std::optional<std::string> problem;
    std::string launchExtra;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.what; }

class Registering : public testing::TestWithParam<RegisterCase> {};

TEST_P(Registering, TheShortcutAndItsShiftVariantAreHeldAsTheSettingsAndTheDesktopAllow) {
    const RegisterCase& c = GetParam();
    Stage stage(c.stored, c.testBuild);
    stage.refuses = c.refuses;
    stage.controller->start();
    EXPECT_EQ(stage.held(), c.held);
    EXPECT_EQ(stage.controller->settingsWindow().shortcutProblem(), c.problem);
    EXPECT_EQ(stage.controller->launchExtra(), c.launchExtra);
    EXPECT_NE(stage.logFile.text().find(c.launchExtra), std::string::npos) << "the launch line";
    EXPECT_EQ(stage.source->starts, 1);
}

const char* const refusedText = "Another app or Linux already uses Alt+Tab. Choose another shortcut.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Registering,
    testing::Values(
        RegisterCase{"Option-Tab, taken", {}, false, {}, {{48, 2}, {48, 6}}, std::nullopt, "shortcut Alt+Tab registered=true"},
        RegisterCase{"a shortcut with Shift has no turn-back key", shortcut(6), false, {}, {{48, 6}}, std::nullopt,
                     "shortcut Alt+Shift+Tab registered=true"},
        RegisterCase{"the window manager keeps Alt-Tab", {}, false, {2}, {{48, 2}, {48, 6}}, refusedText,
                     "shortcut Alt+Tab registered=false"},
        RegisterCase{"a refused Shift variant is not reported", {}, false, {6}, {{48, 2}, {48, 6}}, std::nullopt,
                     "shortcut Alt+Tab registered=true"},
        RegisterCase{"switched off", {{"enabled", Plist(false)}}, false, {}, {}, std::nullopt, "shortcut Alt+Tab registered=false"},
        RegisterCase{"a test build holds no hot keys", {}, true, {}, {}, std::nullopt, "shortcut Alt+Tab registered=false"}));

TEST(Controller, StandingDownDropsTheHotKeysAndKeepsTheNoteUntilItEnds) {
    Stage stage;
    stage.refuses = {2};
    stage.controller->start();
    ASSERT_EQ(stage.held().size(), 2u);
    stage.controller->standDown(true);
    EXPECT_TRUE(stage.held().empty()) << "every hot key unregistered";
    EXPECT_EQ(stage.controller->settingsWindow().shortcutProblem(), std::optional<std::string>(refusedText));
    // A change of the shortcut while standing down registers nothing.
    EXPECT_EQ(stage.controller->setKeys(SuiteKeys::Entry("x", "Orrelan.show", SuiteKeys::Kind::shortcut, 1, 48, "Tab", "", true, true)),
              std::nullopt);
    EXPECT_TRUE(stage.held().empty());
    stage.refuses.clear();
    stage.controller->standDown(false);
    EXPECT_EQ(stage.held(), (std::vector<std::pair<std::int64_t, int>>{{48, 1}, {48, 5}})) << "the current shortcut again";
    EXPECT_EQ(stage.controller->settingsWindow().shortcutProblem(), std::nullopt);
}

TEST(Controller, ChangesOfTheSwitchAndTheShortcutRegisterAgainOnlyWhenTheyChangeSomething) {
    Stage stage;
    int published = 0;
    stage.controller->onChanged = [&] { ++published; };
    stage.controller->start();
    const std::size_t first = stage.registrations.size();
    const auto entry = [](const char* id, int modifiers) {
        return SuiteKeys::Entry("x", id, SuiteKeys::Kind::shortcut, modifiers, 48, "Tab", "", true, true);
    };
    EXPECT_EQ(stage.controller->setKeys(entry("Orrelan.show", 2)), std::nullopt) << "the same keys: done";
    EXPECT_EQ(stage.registrations.size(), first) << "nothing registered again";
    EXPECT_EQ(stage.controller->setKeys(entry("Orrelan.peek", 2)), std::optional<std::string>(AppInfo::name() + " has no shortcut named Orrelan.peek."));
    stage.controller->setOn(true);
    EXPECT_EQ(stage.registrations.size(), first) << "the value it had";
    stage.controller->setOn(false);
    EXPECT_TRUE(stage.held().empty());
    EXPECT_FALSE(stage.controller->keys().front().on);
    stage.controller->setOn(true);
    EXPECT_EQ(stage.held().size(), 2u);
    EXPECT_EQ(published, 2) << "each real change is published";
}

struct ShowCase {
    const char* what;
    MemoryStore::Values stored;
    bool open;           // the wheel shows already
    int pressed;         // the modifiers of the hot key pressed
    std::string said;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.what; }

class Showing : public testing::TestWithParam<ShowCase> {};

TEST_P(Showing, TheShortcutOpensOrTurnsAndItsShiftVariantTurnsBack) {
    const ShowCase& c = GetParam();
    Stage stage(c.stored);
    stage.controller->start();
    stage.door->open_ = c.open;
    stage.press(c.pressed);
    EXPECT_EQ(stage.said, std::vector<std::string>{c.said});
    EXPECT_FALSE(AccessRequest::isShowing());
}

MemoryStore::Values releaseOff() { return {{"focusOnRelease", Plist(false)}}; }

INSTANTIATE_TEST_SUITE_P(Cases, Showing,
                         testing::Values(ShowCase{"the shortcut opens, held Option switches on release", {}, false, 2, "open 2"},
                                         ShowCase{"again while open turns forward", {}, true, 2, "turn 1"},
                                         ShowCase{"with Shift while open turns back", {}, true, 6, "turn -1"},
                                         ShowCase{"with Shift while closed opens without asking", {}, false, 6, "open 2"},
                                         ShowCase{"release switching off: stays open", releaseOff(), false, 2, "open"},
                                         ShowCase{"Shift variant, release switching off", releaseOff(), false, 6, "open"}));

struct WheelKeyCase {
    const char* what;
    MemoryStore::Values stored;
    bool testBuild;
    bool standingDown;
    std::int64_t keyCode;
    int modifiers;  // of the key pressed in the wheel
    bool taken;
    std::vector<std::string> said;
};

void PrintTo(const WheelKeyCase& c, std::ostream* os) { *os << c.what; }

class InTheWheel : public testing::TestWithParam<WheelKeyCase> {};

// The wheel holds the keyboard while it shows, so the hot keys never hear the shortcut pressed again.
TEST_P(InTheWheel, TheShortcutPressedInTheWheelTurnsItAsItsHotKeysWouldWhileTheyAreRegistered) {
    const WheelKeyCase& c = GetParam();
    Stage stage(c.stored, c.testBuild);
    stage.controller->start();
    if (c.standingDown) stage.controller->standDown(true);
    stage.door->open_ = true;
    ASSERT_TRUE(stage.door->hotKeys);
    EXPECT_EQ(stage.door->hotKeys(c.keyCode, c.modifiers), c.taken);
    EXPECT_EQ(stage.said, c.said);
}

MemoryStore::Values superGrave(int modifiers = 8) { return shortcut(modifiers, 50, "`"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, InTheWheel,
    testing::Values(WheelKeyCase{"Super+grave turns on", superGrave(), false, false, 50, 8, true, {"turn 1"}},
                    WheelKeyCase{"with Shift it turns back", superGrave(), false, false, 50, 12, true, {"turn -1"}},
                    WheelKeyCase{"Alt+Tab is taken once, as the hot key", {}, false, false, 48, 2, true, {"turn 1"}},
                    WheelKeyCase{"Alt+Shift+Tab turns back", {}, false, false, 48, 6, true, {"turn -1"}},
                    WheelKeyCase{"grave without Super is the wheel's", superGrave(), false, false, 50, 0, false, {}},
                    WheelKeyCase{"another modifier is the wheel's", superGrave(), false, false, 50, 9, false, {}},
                    WheelKeyCase{"a shortcut with Shift has no turn-back key", superGrave(12), false, false, 50, 8, false, {}},
                    WheelKeyCase{"switched off", [] {
                                     auto v = superGrave();
                                     v["enabled"] = Plist(false);
                                     return v;
                                 }(), false, false, 50, 8, false, {}},
                    WheelKeyCase{"standing down", superGrave(), false, true, 50, 8, false, {}},
                    WheelKeyCase{"a test build", superGrave(), true, false, 50, 8, false, {}}));

TEST(Controller, TheStatusMenusWayInNeverHoldsKeys) {
    Stage stage;
    stage.controller->start();
    stage.controller->show(false);
    EXPECT_EQ(stage.said, std::vector<std::string>{"open"});
}

TEST(Controller, TheFirstOpeningAsksForAccessibilityOnceAndNotNowGoesOnToPictures) {
    Stage stage({}, false, false);
    stage.controller->start();
    stage.source->pictures = false;
    stage.press(2);
    ASSERT_TRUE(AccessRequest::isShowing());
    EXPECT_TRUE(stage.said.empty()) << "the wheel waits";
    EXPECT_EQ(AccessRequest::current()->lineLabel().text().toStdString(), AppInfo::name() + " needs permission to control your windows.");
    AccessRequest* first = AccessRequest::current();
    stage.press(2);
    EXPECT_EQ(AccessRequest::current(), first) << "brought forward, not asked again";
    first->notNowPressed();
    ASSERT_TRUE(ulv::test::runUntil([] { return AccessRequest::isShowing(); }));
    EXPECT_EQ(AccessRequest::current()->lineLabel().text().toStdString(),
              AppInfo::name() + " needs Screen Recording permission to show window previews.");
    AccessRequest::current()->notNowPressed();
    EXPECT_EQ(stage.said, std::vector<std::string>{"open"}) << "icons instead of previews";
    const std::string log = stage.logFile.text();
    EXPECT_NE(log.find("first opening without Accessibility: its line said"), std::string::npos);
    EXPECT_NE(log.find("first opening without Screen Recording: its line said"), std::string::npos);
    EXPECT_NE(log.find("Screen Recording: Not Now; the cards show the apps' icons"), std::string::npos);
    stage.door->open_ = false;
    stage.press(2);
    EXPECT_EQ(stage.said.back(), "open 2") << "each question once a run";
}

TEST(Controller, AllowingPicturesAsksTheSystemAndTheSecondAllowOpensItsPage) {
    Stage stage;
    int published = 0;
    stage.controller->onChanged = [&] { ++published; };
    stage.controller->start();
    stage.source->pictures = false;
    stage.press(2);
    ASSERT_TRUE(AccessRequest::isShowing());
    AccessRequest::current()->allowPressed();
    EXPECT_TRUE(stage.said.empty()) << "Allow does not open the wheel";
    EXPECT_TRUE(stage.controller->allowedScreenRecording());
    EXPECT_EQ(stage.systemAsks, 1);
    EXPECT_EQ(stage.settingsOpened, 0);
    EXPECT_EQ(published, 1);
    EXPECT_NE(stage.logFile.text().find("Screen Recording: Allow; Linux asked (granted=false)"), std::string::npos);
    stage.controller->allowPicturesAskedByTheHub();
    EXPECT_EQ(stage.settingsOpened, 1) << "asked again while still refused";
    stage.source->pictures = true;
    stage.controller->allowPicturesAskedByTheHub();
    EXPECT_EQ(stage.systemAsks, 2) << "nothing when pictures are allowed";
}

TEST(Controller, AMadeUpSourceOpensAtOnceAndATestBuildNeedsNoPermission) {
    Stage stage({}, true, false);
    stage.controller->start();
    stage.source->standIn = true;
    stage.controller->show(false);
    EXPECT_EQ(stage.said, std::vector<std::string>{"open"});
    EXPECT_EQ(stage.controller->permissions(), "ok");
    Stage live({}, false, false);
    EXPECT_EQ(live.controller->permissions(), "accessibility");
}

TEST(Controller, TheKeyEntryNamesTheShowShortcut) {
    Stage stage(shortcut(10, 40, "K"));
    const auto keys = stage.controller->keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].id, "Orrelan.show");
    EXPECT_EQ(keys[0].what, "Show Quistel");
    EXPECT_EQ(keys[0].kind, SuiteKeys::Kind::shortcut);
    EXPECT_EQ(keys[0].modifiers, 10);
    EXPECT_EQ(keys[0].keyCode, 40);
    EXPECT_EQ(keys[0].label, "K");
    EXPECT_TRUE(keys[0].changeable && keys[0].on);
}

struct MenuCase {
    const char* what;
    MemoryStore::Values stored;
    std::string title;
    std::string key;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.what; }

class MenuItem : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuItem, ShowQuistelMirrorsTheShortcut) {
    Stage stage(GetParam().stored);
    auto items = stage.controller->statusMenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->text().toStdString(), GetParam().title);
    EXPECT_EQ(items[0]->shortcut().toString().toStdString(), GetParam().key);
    items[0]->trigger();
    EXPECT_TRUE(stage.said.empty()) << "after the menu's own handling";
    EXPECT_TRUE(ulv::test::runUntil([&] { return stage.said == std::vector<std::string>{"open"}; }));
    for (auto* item : items) delete item;
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuItem,
                         testing::Values(MenuCase{"Tab", {}, "Show Quistel", "Alt+Tab"},
                                         MenuCase{"a one-letter label", shortcut(2, 40, "K"), "Show Quistel", "Alt+K"},
                                         MenuCase{"a longer label", shortcut(2, 96, "F5"), "Show Quistel    Alt+F5", ""}));

}  // namespace
}  // namespace ulv::orrelan
