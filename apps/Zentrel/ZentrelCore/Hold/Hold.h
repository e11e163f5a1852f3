// When held keys begin a box and how a box ends: the trigger's state machine. The controller turns each
// platform event into an `Event`, gathers the `Facts` of that moment, and carries out the returned
// actions in order; every refusal and abandonment comes with the log sentence that says why.
#pragma once

#include "ZentrelCore/Hold/Keys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv::zentrel {

class Hold {
public:
    // How long the trigger keys must stay held before the veil shows, in seconds.
    static constexpr double delay = 0.15;

    struct Facts {
        Keys trigger;                  // the trigger keys from the settings
        bool enabled = true;           // the app is switched on
        bool mouseButtonDown = false;  // any mouse button is down
        bool launcherOpen = false;     // the launcher is open
        bool holds = true;             // holding the trigger may start a box (false while the shortcut is used)
        friend bool operator==(const Facts&, const Facts&) = default;
    };

    enum class VeilLoss {
        click,     // a click on the veil
        displays,  // the anchor's screen is gone after a change of displays
    };

    struct Event {
        enum class Kind { keys, delayOver, ordinaryKey, veilLost, keysStoodDown, shortcut };

        static Event keysHeld(Keys now) { return Event{Kind::keys, now}; }
        static Event delayOver(Keys now) { return Event{Kind::delayOver, now}; }
        static Event ordinaryKey(std::uint16_t code) { return Event{Kind::ordinaryKey, {}, code}; }
        static Event veilLost(VeilLoss loss) { return Event{Kind::veilLost, {}, 0, loss}; }
        static Event keysStoodDown(bool on) { return Event{Kind::keysStoodDown, {}, 0, VeilLoss::click, on}; }
        static Event shortcut(Keys keys) { return Event{Kind::shortcut, keys}; }

        Kind kind;
        Keys keys;               // keys, delayOver, shortcut
        std::uint16_t code = 0;  // ordinaryKey
        VeilLoss loss = VeilLoss::click;  // veilLost
        bool on = false;         // keysStoodDown
        friend bool operator==(const Event&, const Event&) = default;
    };

    struct Action {
        enum class Kind { log, noteAnchor, startDelay, cancelDelay, watchKeys, stopWatchingKeys, showVeil, hideVeil, finishBox };

        static Action log(std::string text) { return Action{Kind::log, std::move(text)}; }
        Action(Kind kind, std::string text = {}) : kind(kind), text(std::move(text)) {}

        Kind kind;
        std::string text;  // the log sentence of `log`
        friend bool operator==(const Action&, const Action&) = default;
    };

    // The display name of the app as its refusals name it.
    static std::string appName();

    Hold() = default;

    // Takes one event, changes the hold, and says what to do, in order. Main thread only.
    std::vector<Action> handle(const Event& event, const Facts& facts);

    Keys previous() const { return previous_; }
    bool standingDown() const { return standingDown_; }
    bool waiting() const { return waiting_; }
    bool veilShown() const { return veilShown_; }
    bool watchingKeys() const { return watchingKeys_; }
    bool keysStoodDown() const { return keysStoodDown_; }
    std::optional<Keys> byShortcut() const { return byShortcut_; }
    // The keys a box waits for now: the shortcut's when it started the box, else the trigger.
    Keys target(const Facts& facts) const { return byShortcut_.value_or(facts.trigger); }

    friend bool operator==(const Hold&, const Hold&) = default;

private:
    void reset(std::vector<Action>& actions);
    // A box begins: the anchor is noted and the keys are watched, if they are not yet, before `then`.
    void begin(std::vector<Action>& actions, Action::Kind then);
    std::vector<Action> keys(Keys now, const Facts& facts);
    std::vector<Action> delayOver(Keys now, const Facts& facts);
    std::vector<Action> ordinaryKey(std::uint16_t code);
    std::vector<Action> veilLost(VeilLoss loss);
    std::vector<Action> standDown(bool on);
    std::vector<Action> shortcut(Keys keys, const Facts& facts);

    Keys previous_;
    bool standingDown_ = false;
    bool waiting_ = false;
    bool veilShown_ = false;
    bool watchingKeys_ = false;
    bool keysStoodDown_ = false;
    std::optional<Keys> byShortcut_;
};

}  // namespace ulv::zentrel
