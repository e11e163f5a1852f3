// Key recorders in a window on a real X desktop, driven by keys the server's test extension presses
// and by the toolkit's test clicks: what each recorder offers its owner, how a recording ends, the
// wait for the owner's answer, the titles and spoken texts on the way, and the real bell of a refusal.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Ui/Recorders/HeldKeysRecorder.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "TestSupport/KeysPrinting.h"
#include "ProbeApp.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>
// The keyboard extension's header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <map>
#include <memory>
#include <sstream>

namespace ulv {

inline void PrintTo(const KeysRecorderOutcome& o, std::ostream* os) {
    const char* cases[] = {"refused", "saved", "cancelled"};
    *os << cases[static_cast<int>(o.is)] << " " << o.text.value_or("-");
}

namespace {

using SuiteKeys::Keys;
using FakeKeys = test::XClient;

constexpr int control = SuiteKeys::control, option = SuiteKeys::option, shift = SuiteKeys::shift,
              command = SuiteKeys::command;

// The bells rung on the display, by whichever client rang them, as the keyboard extension reports them.
class Bells {
public:
    Bells() : c_(xcb_connect(nullptr, nullptr)) {
        std::free(xcb_xkb_use_extension_reply(c_, xcb_xkb_use_extension(c_, 1, 0), nullptr));
        first_ = xcb_get_extension_data(c_, &xcb_xkb_id)->first_event;
        xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                              XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~Bells() { xcb_disconnect(c_); }
    Bells(const Bells&) = delete;
    Bells& operator=(const Bells&) = delete;

    int rung() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7F) == first_ &&
                reinterpret_cast<xcb_xkb_bell_notify_event_t*>(event)->xkbType == XCB_XKB_BELL_NOTIFY)
                ++rung_;
            std::free(event);
        }
        return rung_;
    }

private:
    xcb_connection_t* c_;
    std::uint8_t first_ = 0;
    int rung_ = 0;
};

// What an owner of recorders sees and answers.
struct Owner {
    std::vector<Keys> checked;                // every candidate, in order
    std::map<int, std::string> refusing;      // by modifiers and key code, see `key`
    std::vector<Keys> committed;
    std::vector<KeysRecorder::Reply> replies;  // kept when the owner answers later
    bool answersAtOnce = true;
    std::vector<KeysRecorderOutcome> outcomes;
    std::vector<std::string> happened;        // outcomes and beginnings of every recorder, in order

    static int key(const Keys& k) { return k.modifiers * 100000 + static_cast<int>(k.keyCode.value_or(-1)); }

    std::optional<std::string> check(const Keys& k) {
        checked.push_back(k);
        if (auto it = refusing.find(key(k)); it != refusing.end()) return it->second;
        return std::nullopt;
    }
    void commit(const Keys& k, KeysRecorder::Reply reply) {
        committed.push_back(k);
        if (answersAtOnce)
            reply(std::nullopt);
        else
            replies.push_back(std::move(reply));
    }
    void refuse(const Keys& k) { refusing[key(k)] = "Not these."; }

    void watch(KeysRecorder& recorder, const std::string& name) {
        recorder.onOutcome = [this, name](const KeysRecorderOutcome& o) {
            outcomes.push_back(o);
            happened.push_back(name + " " + (o.is == KeysRecorderOutcome::Case::cancelled ? "cancelled" : "answered"));
        };
        recorder.willBegin = [this, name] { happened.push_back(name + " begins"); };
        // The suite-wide warning is read from the live state in a test of its own.
        recorder.warningFor = [](const SuiteKeys::Entry&) { return std::nullopt; };
    }
};

enum class Make { shortcut, held, click, either, eitherClick };

class Recorders : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        ASSERT_TRUE(keys.connected());
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        window->setWindowTitle("Recorders");
    }
    void TearDown() override {
        window.reset();
        KeysRecording::end();
    }

    KeysRecorder* make(Make kind, Owner& owner, const std::string& name = "recorder", Keys current = {}) {
        auto currentKeys = [current] { return current; };
        auto check = [&owner](const Keys& k) { return owner.check(k); };
        auto commit = [&owner](const Keys& k, KeysRecorder::Reply r) { owner.commit(k, std::move(r)); };
        KeysRecorder* recorder = nullptr;
        switch (kind) {
            case Make::shortcut:
                recorder = new ShortcutRecorder("Shading.front", "Roll up the front window", "com.example.app", 260,
                                                currentKeys, check, commit);
                break;
            case Make::held:
            case Make::click:
                recorder = new HeldKeysRecorder(
                    "Shading.held", "Hold to roll up", kind == Make::held ? SuiteKeys::Kind::held : SuiteKeys::Kind::click,
                    "com.example.app", 260, std::nullopt, [current] { return current.modifiers; },
                    [&owner](int m) { return owner.check(Keys(m)); },
                    [&owner](int m, KeysRecorder::Reply r) { owner.commit(Keys(m), std::move(r)); });
                break;
            case Make::either:
            case Make::eitherClick:
                recorder = new HeldOrShortcutRecorder("Shading.click", "Roll up by clicking", "com.example.app", 260,
                                                      kind == Make::eitherClick, currentKeys, check, commit);
                break;
        }
        layout->addWidget(recorder);
        owner.watch(*recorder, name);
        return recorder;
    }

    // Shows the window and waits until it has the keyboard focus, so that pressed keys reach it.
    void showActive() {
        window->show();
        window->activateWindow();
        window->windowHandle()->requestActivate();
        ASSERT_TRUE(test::runUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    }

    // A recorder in the active window, clicked to record.
    KeysRecorder* recording(Make kind, Owner& owner) {
        KeysRecorder* recorder = make(kind, owner);
        showActive();
        click(recorder);
        EXPECT_TRUE(recorder->isRecording());
        return recorder;
    }

    void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton);
        test::runUntil([] { return true; });
    }

    // Presses and releases keys as a script: "+ctrl +alt -alt" holds Control, then Option, then lets
    // Option go; a name alone is pressed and released.
    void play(const std::string& script) {
        static const std::map<std::string, std::uint32_t> named{
            {"ctrl", test::Keysym::controlL}, {"alt", test::Keysym::altL}, {"shift", 0xFFE1},
            {"super", 0xFFEB}, {"esc", 0xFF1B}, {"capslock", test::Keysym::capsLock}, {"k", 'k'}, {"r", 'r'}, {"j", 'j'}};
        std::istringstream words(script);
        for (std::string word; words >> word;) {
            const char how = word[0];
            const std::uint32_t keysym = named.at(how == '+' || how == '-' ? word.substr(1) : word);
            if (how != '-') keys.down(keysym);
            if (how != '+') keys.up(keysym);
        }
    }

    // Runs the loop until the recorder shows `title`: every key before it has then been handled.
    bool shows(const KeysRecorder* recorder, const std::string& title) {
        return test::runUntil([&] { return recorder->text().toStdString() == title; }, 10);
    }

    FakeKeys keys;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

struct OfferCase {
    const char* name;
    Make kind;
    std::vector<Keys> refused;  // by the check
    std::string script;
    std::vector<Keys> offered;  // what the check saw, in order
    std::vector<Keys> taken;    // what reached the owner's commit
    int bells;
    friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
};

class RecorderOffers : public Recorders, public testing::WithParamInterface<OfferCase> {};

TEST_P(RecorderOffers, OffersWhatTheKeysPressedMake) {
    const OfferCase& c = GetParam();
    Owner owner;
    for (const Keys& k : c.refused) owner.refuse(k);
    KeysRecorder* recorder = make(c.kind, owner);
    showActive();
    Bells bells;
    click(recorder);
    ASSERT_TRUE(recorder->isRecording());

    play(c.script);
    // Every script ends with all keys up and the recording still open, or closed by what it took.
    ASSERT_TRUE(test::runUntil([&] {
        return owner.committed.size() == c.taken.size() && bells.rung() == c.bells &&
               (!c.taken.empty() || recorder->text().toStdString().find("\u2026") != std::string::npos);
    }, 10));
    test::runFor(0.3);
    EXPECT_EQ(owner.checked, c.offered);
    EXPECT_EQ(owner.committed, c.taken);
    EXPECT_EQ(bells.rung(), c.bells);
    EXPECT_EQ(recorder->isRecording(), c.taken.empty());
}

const Keys controlOption(control | option);
const Keys controlOptionK(control | option, 40, "K");

INSTANTIATE_TEST_SUITE_P(
    Table, RecorderOffers,
    testing::Values(
        OfferCase{"HeldSetIsTheSetHeldBeforeTheFirstRelease", Make::held, {}, "+ctrl +alt -alt -ctrl",
                  {controlOption}, {controlOption}, 0},
        OfferCase{"ControlAloneIsASetToo", Make::held, {}, "+ctrl -ctrl", {Keys(control)}, {Keys(control)}, 0},
        OfferCase{"MoreKeysFirstWidenTheSet", Make::click, {}, "+ctrl +alt +shift -alt -shift -ctrl",
                  {Keys(control | option | shift)}, {Keys(control | option | shift)}, 0},
        OfferCase{"AfterARefusedSetTheRemainingKeysAreOffered", Make::held, {controlOption}, "+ctrl +alt -alt -ctrl",
                  {controlOption, Keys(control)}, {Keys(control)}, 1},
        OfferCase{"KeyOnAHeldRecorderBeepsAndOffersNothing", Make::held, {}, "k", {}, {}, 1},
        OfferCase{"ShortcutIsTheModifiersWithTheKey", Make::shortcut, {}, "+ctrl +alt k -alt -ctrl",
                  {controlOptionK}, {controlOptionK}, 0},
        OfferCase{"ShortcutRecorderTakesNoHeldSet", Make::shortcut, {}, "+ctrl -ctrl +super r -super",
                  {Keys(command, 15, "R")}, {Keys(command, 15, "R")}, 0},
        OfferCase{"RefusedShortcutKeepsRecording", Make::shortcut, {controlOptionK}, "+ctrl +alt k -alt -ctrl",
                  {controlOptionK}, {}, 1},
        OfferCase{"EitherTakesAHeldSet", Make::either, {}, "+alt +super -super -alt", {Keys(option | command)},
                  {Keys(option | command)}, 0},
        OfferCase{"EitherTakesAShortcut", Make::eitherClick, {}, "+ctrl +alt r -alt -ctrl",
                  {Keys(control | option, 15, "R")}, {Keys(control | option, 15, "R")}, 0},
        OfferCase{"RefusedShortcutLeavesNoHeldSetBehind", Make::either, {Keys(command, 40, "K")},
                  "+super k -super +ctrl -ctrl", {Keys(command, 40, "K"), Keys(control)}, {Keys(control)}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class EveryRecorder : public Recorders, public testing::WithParamInterface<Make> {};

TEST_P(EveryRecorder, EscapeCancelsAndGivesTheKeyboardBack) {
    Owner owner;
    KeysRecorder* recorder = recording(GetParam(), owner);
    EXPECT_TRUE(KeysRecording::isRecording());
    EXPECT_TRUE(keys.keyboardIsTaken());

    play("+ctrl esc -ctrl");
    ASSERT_TRUE(test::runUntil([&] { return !owner.outcomes.empty(); }, 10));
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::cancelled()});
    EXPECT_TRUE(owner.checked.empty()) << "Escape itself was offered";
    EXPECT_EQ(recorder->phase(), KeysRecorder::Phase::showing());
    EXPECT_FALSE(KeysRecording::isRecording());
    EXPECT_FALSE(keys.keyboardIsTaken());
    EXPECT_EQ(KeysRecorder::active(), nullptr);
}

std::string nameOf(const testing::TestParamInfo<Make>& info) {
    const char* names[] = {"Shortcut", "Held", "Click", "Either", "EitherClick"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Table, EveryRecorder, testing::Values(Make::shortcut, Make::held, Make::either), nameOf);

TEST_F(Recorders, ClickingTheRecorderAgainCancels) {
    Owner owner;
    KeysRecorder* recorder = recording(Make::shortcut, owner);
    click(recorder);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::cancelled()});
}

TEST_F(Recorders, ClickElsewhereInTheAppCancelsAndStillReachesWhatWasClicked) {
    Owner owner;
    KeysRecorder* recorder = make(Make::held, owner);
    auto* other = new QPushButton("Other");
    layout->addWidget(other);
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    showActive();
    click(recorder);
    ASSERT_TRUE(recorder->isRecording());
    click(other);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::cancelled()});
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(Recorders, WindowGoingInactiveCancels) {
    Owner owner;
    KeysRecorder* recorder = recording(Make::shortcut, owner);

    QWidget elsewhere;
    elsewhere.setWindowTitle("Elsewhere");
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.windowHandle()->requestActivate();
    EXPECT_TRUE(test::runUntil([&] { return !recorder->isRecording(); }, 10));
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::cancelled()});
}

TEST_F(Recorders, LeavingItsWindowCancels) {
    Owner owner;
    KeysRecorder* recorder = recording(Make::held, owner);
    recorder->setParent(nullptr);
    std::unique_ptr<KeysRecorder> gone(recorder);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::cancelled()});
    EXPECT_FALSE(KeysRecording::isRecording());
}

TEST_F(Recorders, SecondRecorderEndsTheFirstBeforeItBegins) {
    Owner owner;
    KeysRecorder* first = make(Make::shortcut, owner, "first");
    KeysRecorder* second = make(Make::held, owner, "second");
    showActive();
    first->clicked();
    ASSERT_TRUE(first->isRecording());
    second->clicked();
    EXPECT_EQ(owner.happened, (std::vector<std::string>{"first begins", "first cancelled", "second begins"}));
    EXPECT_FALSE(first->isRecording());
    EXPECT_TRUE(second->isRecording());
    EXPECT_EQ(KeysRecorder::active(), second);
    EXPECT_TRUE(KeysRecording::isRecording());
}

// A shortcut recorder whose owner answers only when the test says, offered Control-Option-K.
class Waiting : public Recorders {
protected:
    KeysRecorder* offered(double timeout) {
        owner.answersAtOnce = false;
        KeysRecorder* recorder = make(Make::shortcut, owner);
        recorder->answerTimeout = timeout;
        showActive();
        click(recorder);
        play("+ctrl +alt k -alt -ctrl");
        return recorder;
    }
    Owner owner;
};

TEST_F(Waiting, NoAnswerInTimeIsNoResponseAndTheLateAnswerIsIgnored) {
    KeysRecorder* recorder = offered(0.5);
    ASSERT_TRUE(shows(recorder, "Ctrl+Alt+K  Setting\u2026"));
    EXPECT_EQ(recorder->phase(), KeysRecorder::Phase::setting(controlOptionK));
    EXPECT_FALSE(recorder->isEnabled());
    // Waiting for the answer is not recording: the suite may take its keys up again.
    EXPECT_FALSE(KeysRecording::isRecording());
    EXPECT_TRUE(owner.outcomes.empty());

    ASSERT_TRUE(test::runUntil([&] { return !owner.outcomes.empty(); }, 10));
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::refused("No response.")});
    EXPECT_EQ(recorder->phase(), KeysRecorder::Phase::showing());
    EXPECT_TRUE(recorder->isEnabled());

    ASSERT_EQ(owner.replies.size(), 1u);
    owner.replies[0](std::nullopt);
    EXPECT_EQ(owner.outcomes.size(), 1u);
}

TEST_F(Waiting, AnswerToAnEarlierOfferIsIgnored) {
    KeysRecorder* recorder = offered(0.3);
    recorder->noAnswer = "Ulvastra did not answer.";
    ASSERT_TRUE(test::runUntil([&] { return !owner.outcomes.empty(); }, 10));
    EXPECT_EQ(owner.outcomes.back(), KeysRecorderOutcome::refused("Ulvastra did not answer."));

    recorder->answerTimeout = 30;
    click(recorder);
    play("+ctrl +alt j -alt -ctrl");
    ASSERT_TRUE(test::runUntil([&] { return owner.replies.size() == 2; }, 10));
    owner.replies[0](std::nullopt);
    EXPECT_EQ(owner.outcomes.size(), 1u) << "the answer for the earlier keys was taken";
    EXPECT_EQ(recorder->phase(), KeysRecorder::Phase::setting(Keys(control | option, 38, "J")));
    owner.replies[1]("Those keys are taken.");
    EXPECT_EQ(owner.outcomes.back(), KeysRecorderOutcome::refused("Those keys are taken."));
    owner.replies[1](std::nullopt);
    EXPECT_EQ(owner.outcomes.size(), 2u) << "one offer was answered twice";
}

TEST_F(Waiting, RecorderGoneWhileWaitingHearsNothingMore) {
    KeysRecorder* recorder = offered(0.2);
    ASSERT_TRUE(test::runUntil([&] { return owner.replies.size() == 1; }, 10));
    delete recorder;
    owner.replies[0](std::nullopt);
    test::runFor(0.5);
    EXPECT_TRUE(owner.outcomes.empty());
}

TEST_F(Recorders, RecorderGoneWhileRecordingGivesTheKeyboardBackAndTellsNoOne) {
    Owner owner;
    KeysRecorder* recorder = make(Make::held, owner);
    int told = 0;
    recorder->onRecording = [&](bool) { ++told; };
    showActive();
    click(recorder);
    ASSERT_TRUE(keys.keyboardIsTaken());
    told = 0;
    delete recorder;
    EXPECT_FALSE(KeysRecording::isRecording());
    EXPECT_FALSE(keys.keyboardIsTaken());
    EXPECT_EQ(KeysRecorder::active(), nullptr);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(owner.outcomes.empty());
}

TEST_F(Recorders, TitlesAndSpokenTextsThroughARecording) {
    Owner owner;
    owner.answersAtOnce = false;
    KeysRecorder* recorder = make(Make::held, owner, "recorder", Keys(option));
    recorder->setAccessibilityName("Roll up");
    showActive();
    const auto label = [&] { return recorder->accessibleName().toStdString(); };
    EXPECT_EQ(recorder->text().toStdString(), "Alt");
    EXPECT_EQ(label(), "Roll up, hold Alt");

    click(recorder);
    EXPECT_EQ(recorder->text().toStdString(), "Hold the keys, then release\u2026");
    play("+ctrl");
    ASSERT_TRUE(shows(recorder, "Ctrl"));
    EXPECT_EQ(label(), "Roll up, Ctrl");
    play("+alt");
    ASSERT_TRUE(shows(recorder, "Ctrl+Alt"));
    EXPECT_EQ(recorder->spoken(), "Ctrl Alt");
    play("-alt -ctrl");
    ASSERT_TRUE(shows(recorder, "Ctrl+Alt  Setting\u2026"));
    EXPECT_EQ(label(), "Roll up, Setting hold Ctrl Alt");

    recorder->refresh();
    EXPECT_EQ(recorder->text().toStdString(), "Ctrl+Alt  Setting\u2026") << "refresh while setting redrew";
    owner.replies.at(0)(std::nullopt);
    EXPECT_EQ(owner.outcomes, std::vector{KeysRecorderOutcome::saved(std::nullopt)});
    EXPECT_EQ(recorder->text().toStdString(), "Alt");

    recorder->setShowsNames(false);
    EXPECT_EQ(recorder->text().toStdString(), "Alt");
}

TEST_F(Recorders, RefreshWhileRecordingChangesNothing) {
    Owner owner;
    KeysRecorder* recorder = recording(Make::shortcut, owner);
    recorder->refresh();
    EXPECT_EQ(recorder->text().toStdString(), "Press the new shortcut\u2026");
    EXPECT_TRUE(recorder->isRecording());
}

// The accessibility alerts posted for recorders, each with the spoken text at that moment.
std::vector<std::pair<const QObject*, std::string>> alerts;

void heardAlert(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Alert) return;
    auto* widget = qobject_cast<QWidget*>(event->object());
    alerts.emplace_back(event->object(), widget ? widget->accessibleName().toStdString() : "");
}

// Turns assistive technology on for the private desktop, as a screen reader starting would, and
// waits until the toolkit takes part.
bool assistiveTechnologyOn() {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                      "Set");
    set << QString("org.a11y.Status") << QString("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    if (QDBusConnection::sessionBus().call(set).type() != QDBusMessage::ReplyMessage) return false;
    return test::runUntil([] { return QAccessible::isActive(); }, 10);
}

TEST_F(Recorders, SpokenTextIsAnnouncedOnlyWhenItChangesInAWindow) {
    ASSERT_TRUE(assistiveTechnologyOn());
    QAccessible::installUpdateHandler(heardAlert);
    alerts.clear();
    Owner owner;
    KeysRecorder* recorder = make(Make::shortcut, owner);
    showActive();
    ASSERT_TRUE(alerts.empty()) << "made and shown without an announcement";

    click(recorder);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].second, "Roll up the front window, Press the new shortcut\u2026");
    play("+ctrl");
    ASSERT_TRUE(shows(recorder, "Ctrl+\u2026"));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].second, "Roll up the front window, Ctrl");
    // Caps Lock, on and off again, changes no modifier a shortcut takes: the same words are not said again.
    play("capslock capslock");
    play("-ctrl");
    ASSERT_TRUE(shows(recorder, "Press the new shortcut\u2026"));
    EXPECT_EQ(alerts.size(), 3u);
    const auto said = alerts.size();
    recorder->setAccessibilityName("Roll up");
    recorder->setShowsNames(false);
    recorder->refresh();
    EXPECT_EQ(alerts.size(), said);
    recorder->cancel();
    ASSERT_EQ(alerts.size(), said + 1);
    EXPECT_EQ(alerts.back().second, "Roll up, no key combination set");

    // Away from any window, a change is not announced.
    Owner loose;
    auto* alone = new ShortcutRecorder("Shading.all", "Roll up all", "com.example.app", 200, [] { return Keys(); },
                                       [](const Keys&) { return std::nullopt; }, [](const Keys&, auto) {});
    std::unique_ptr<KeysRecorder> keep(alone);
    loose.watch(*alone, "alone");
    alone->clicked();
    EXPECT_TRUE(alone->isRecording());
    EXPECT_EQ(alerts.size(), said + 1);
    alone->cancel();
    QAccessible::installUpdateHandler(nullptr);
}

TEST_F(Recorders, ClickRecorderThatSavedAShortcutShowsItWithTheClick) {
    Owner owner;
    Keys set;
    KeysRecorder* recorder = nullptr;
    recorder = new HeldOrShortcutRecorder(
        "Shading.click", "Roll up by clicking", "com.example.app", 260, true, [&] { return set; },
        [](const Keys&) { return std::nullopt; },
        [&](const Keys& k, KeysRecorder::Reply reply) {
            set = k;
            reply(std::nullopt);
        });
    layout->addWidget(recorder);
    owner.watch(*recorder, "recorder");
    EXPECT_EQ(recorder->text().toStdString(), "None + click");
    EXPECT_EQ(recorder->spoken(), "no key combination set");
    showActive();
    click(recorder);
    play("+ctrl +alt r -alt -ctrl");
    ASSERT_TRUE(shows(recorder, "Ctrl+Alt+R+click"));
    EXPECT_EQ(recorder->spoken(), "press Ctrl Alt R and click");
}

TEST_F(Recorders, SavedKeysAreWarnedOfARunningAppThatUsesThem) {
    test::Sandbox sandbox("recorder-warning");
    sandbox.enter();
    // The window-moving app, which no other test runs (whatever runs in parallel counts, since the
    // running apps are read from the machine's processes), has published the same shortcut and runs now.
    const std::string mover = Suite::identifier(Suite::App::kestley, Suite::flavor());
    SuiteKeys::Entry theirs(mover, "windows.move", SuiteKeys::Kind::shortcut, control | option, 40, "K",
                            "Move the window", true, true);
    Plist::Array published{Plist(theirs.plist())};
    SuiteStatePreferences preferences;
    SuiteStateFile(preferences).say({{std::string(ControlProtocol::Key::keys), Plist(std::move(published))}}, mover);
    test::Home home;
    test::ProbeApp running(home, home.bundle("Varnoth", "Kestley", mover));
    ASSERT_EQ(running.says(), "ready");

    Owner owner;
    KeysRecorder* recorder = make(Make::shortcut, owner);
    recorder->warningFor = nullptr;
    showActive();
    click(recorder);
    play("+ctrl +alt k -alt -ctrl");
    ASSERT_TRUE(test::runUntil([&] { return !owner.outcomes.empty(); }, 10));
    ASSERT_EQ(owner.outcomes[0].is, KeysRecorderOutcome::Case::saved);
    ASSERT_TRUE(owner.outcomes[0].text);
    EXPECT_NE(owner.outcomes[0].text->find("Varnoth"), std::string::npos) << *owner.outcomes[0].text;

    running.kill();
    click(recorder);
    play("+ctrl +alt k -alt -ctrl");
    ASSERT_TRUE(test::runUntil([&] { return owner.outcomes.size() == 2; }, 10));
    EXPECT_EQ(owner.outcomes[1], KeysRecorderOutcome::saved(std::nullopt)) << "an app that quit still counted";
}

}  // namespace
}  // namespace ulv
