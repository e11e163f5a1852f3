// The click watcher's road for each press: which presses are asked about, what is held and acted on
// at the release, what is told to the input watch and the suite, the tap's time-out, and the lines
// about late presses.
#include "ShadingKit/Click/TitleBarClickWatcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Action = TitleBarClickWatcher::Action;
using Type = TapEvent::Type;

const Qt::KeyboardModifiers trigger = Qt::ShiftModifier | Qt::ControlModifier;

struct Watched {
    std::vector<std::string> decided;  // "x,y canShade"
    std::optional<Action> decision = Action::unshade(42);
    std::vector<std::string> performed;
    std::vector<std::string> told;  // reports and took notices, in order
    std::vector<std::string> said;
    double now = 1000;
    TitleBarClickWatcher watcher;
    TitleBarClickWatcher::Run run;

    static std::string name(const Action& a) {
        switch (a.kind) {
        case Action::Kind::unshade: return "unshade " + std::to_string(a.strip);
        case Action::Kind::toggleOwn: return "toggleOwn " + std::to_string(a.own);
        case Action::Kind::press: return "press";
        case Action::Kind::toggle: return "toggle";
        }
        return "";
    }

    Watched() : watcher(seams(), trigger) {
        // The server's clock read 0 at uptime 1000 s.
        run.clock = X11::ServerClock::fromSample(0, Uptime{1000}, Uptime{1000});
    }

    TitleBarClickWatcher::Seams seams() {
        TitleBarClickWatcher::Seams s;
        s.decide = [this](Point at, std::optional<std::uint32_t>, bool canShade) {
            decided.push_back(std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) +
                              (canShade ? " canShade" : " plain"));
            return decision;
        };
        s.perform = [this](const Action& a) { performed.push_back(name(a)); };
        s.report = [this](InputWatch::Kind kind, Qt::KeyboardModifiers held, Point) {
            told.push_back(std::string(kind == InputWatch::Kind::leftDown ? "leftDown" : "leftUp") +
                           (held == trigger ? " with the trigger" : ""));
        };
        s.postTook = [this](const std::string& took) { told.push_back("took " + took); };
        s.say = [this](const LogMessage& m) { said.push_back(m.text()); };
        s.onMain = [](std::function<void()> job) { job(); };
        s.now = [this] { return Uptime{now}; };
        s.measuring = [] { return false; };
        return s;
    }

    TapVerdict give(Type type, Qt::KeyboardModifiers held, std::int64_t number, std::int64_t count = 1,
                    std::uint32_t time = 0) {
        return watcher.handle(run, TapEvent{type, held, Point{10, 20}, count, number, time});
    }
};

TEST(ClickWatcher, APlainClickPassesUntouchedAndNothingIsAsked) {
    Watched w;
    EXPECT_EQ(w.give(Type::leftDown, {}, 1), TapVerdict::pass);
    EXPECT_EQ(w.give(Type::leftDragged, {}, 1), TapVerdict::pass);
    EXPECT_EQ(w.give(Type::leftUp, {}, 1), TapVerdict::pass);
    EXPECT_TRUE(w.decided.empty());
    EXPECT_TRUE(w.told.empty());
    // So does a click with more keys than the trigger's.
    EXPECT_EQ(w.give(Type::leftDown, trigger | Qt::AltModifier, 2), TapVerdict::pass);
    EXPECT_TRUE(w.decided.empty());
}

TEST(ClickWatcher, ATriggerPressIsKeptWithItsDragsAndActsAtItsRelease) {
    Watched w;
    EXPECT_EQ(w.give(Type::leftDown, trigger, 7), TapVerdict::swallow);
    EXPECT_EQ(w.decided, std::vector<std::string>{"10,20 canShade"});
    EXPECT_EQ(w.give(Type::leftDragged, trigger, 7), TapVerdict::swallow);
    EXPECT_TRUE(w.performed.empty()) << "nothing happens before the release";
    EXPECT_EQ(w.give(Type::leftUp, trigger, 7), TapVerdict::swallow);
    EXPECT_EQ(w.performed, std::vector<std::string>{"unshade 42"});
    EXPECT_EQ(w.told, (std::vector<std::string>{"leftDown with the trigger", "took press", "leftUp with the trigger",
                                                "took release"}));
}

TEST(ClickWatcher, AReleaseOfAnotherPressPassesAndActsOnNothing) {
    Watched w;
    EXPECT_EQ(w.give(Type::leftDown, trigger, 7), TapVerdict::swallow);
    EXPECT_EQ(w.give(Type::leftUp, trigger, 8), TapVerdict::pass);
    EXPECT_TRUE(w.performed.empty());
    // The gate is empty again: the release of the kept press passes too.
    EXPECT_EQ(w.give(Type::leftUp, trigger, 7), TapVerdict::pass);
    EXPECT_TRUE(w.performed.empty());
}

TEST(ClickWatcher, APressTheEngineLeavesAloneGoesOn) {
    Watched w;
    w.decision.reset();
    EXPECT_EQ(w.give(Type::leftDown, trigger, 1), TapVerdict::pass);
    EXPECT_EQ(w.give(Type::leftUp, trigger, 1), TapVerdict::pass);
    EXPECT_TRUE(w.performed.empty());
    EXPECT_TRUE(w.told.empty());
}

TEST(ClickWatcher, WhileKeysStandDownATriggerPressIsAnOrdinaryClickButDoubleClicksOnStripsStillCount) {
    Watched w;
    w.watcher.setStandingDown(true);
    EXPECT_EQ(w.give(Type::leftDown, trigger, 1), TapVerdict::pass);
    EXPECT_TRUE(w.decided.empty());
    EXPECT_EQ(w.give(Type::leftDown, {}, 2, 2), TapVerdict::swallow);
    EXPECT_EQ(w.decided, std::vector<std::string>{"10,20 plain"});
    EXPECT_EQ(w.give(Type::leftUp, {}, 2, 2), TapVerdict::swallow);
    EXPECT_EQ(w.performed, std::vector<std::string>{"unshade 42"});
}

TEST(ClickWatcher, WithClicksOnTitleBarsOffATriggerPressIsAskedOnlyAboutStrips) {
    Watched w;
    w.watcher.setEnabled(false);
    w.give(Type::leftDown, trigger, 1);
    w.give(Type::leftDown, {}, 2, 2);
    EXPECT_EQ(w.decided, (std::vector<std::string>{"10,20 plain", "10,20 plain"}));
}

TEST(ClickWatcher, ANewTriggerTakesEffectAtTheNextPress) {
    Watched w;
    w.watcher.setTriggerFlags(Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(w.give(Type::leftDown, trigger, 1), TapVerdict::pass);
    EXPECT_EQ(w.give(Type::leftDown, Qt::AltModifier | Qt::MetaModifier, 2), TapVerdict::swallow);
    // No trigger at all: no press is a trigger press.
    w.watcher.setTriggerFlags({});
    EXPECT_EQ(w.give(Type::leftDown, {}, 3), TapVerdict::pass);
}

TEST(ClickWatcher, ATimeOutWhileAPressIsHeldIsToldTwiceAndItsReleaseThenPasses) {
    Watched w;
    EXPECT_EQ(w.give(Type::leftDown, trigger, 5), TapVerdict::swallow);
    EXPECT_EQ(w.give(Type::disabledByTimeout, trigger, 5), TapVerdict::pass);
    EXPECT_EQ(w.said, (std::vector<std::string>{
                          "SLOW: Linux switched the click watcher off for holding a click up too long; it is switched back on",
                          "event tap was disabled mid-click (timeout); dropping the pending trigger"}));
    EXPECT_EQ(w.give(Type::leftUp, trigger, 5), TapVerdict::pass);
    EXPECT_TRUE(w.performed.empty());
    // With nothing held, only the first line.
    w.said.clear();
    w.give(Type::disabledByTimeout, trigger, 6);
    EXPECT_EQ(w.said.size(), 1u);
}

TEST(ClickWatcher, LatePressesAreToldOnceInTenSecondsOnTheServersClock) {
    Watched w;
    w.decision.reset();
    const auto lateBy = [&](double seconds) {
        // The press was stamped `seconds` before now, in the server's milliseconds.
        const auto stamp = static_cast<std::uint32_t>(std::llround((w.now - seconds - 1000) * 1000));
        w.give(Type::leftDown, trigger, 1, 1, stamp);
    };
    w.now = 1100;
    lateBy(0.15);
    w.now = 1105;
    lateBy(0.15);
    w.now = 1111.5;
    lateBy(0.2);
    w.now = 1120;
    lateBy(0.05);
    lateBy(31);
    EXPECT_EQ(w.said, (std::vector<std::string>{"SLOW: a click waited 150 ms before the click watcher could pass it on",
                                                "SLOW: a click waited 200 ms before the click watcher could pass it on"}));
}

TEST(ClickWatcher, WithTheTestHooksOnEveryPressIsMeasured) {
    Watched w;
    TitleBarClickWatcher::Seams s = w.seams();
    s.measuring = [] { return true; };
    TitleBarClickWatcher measured(s, trigger);
    w.now = 1001;
    measured.handle(w.run, TapEvent{Type::leftDown, {}, Point{}, 1, 1, 875});
    EXPECT_EQ(w.said, (std::vector<std::string>{"a click reached the watcher after 125 ms",
                                               "SLOW: a click waited 125 ms before the click watcher could pass it on"}));
}

}  // namespace
}  // namespace ulv
