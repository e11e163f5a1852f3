// The hold's rows: each event is classified once against the keys the box waits for, and the first
// row that applies says what changes and what the controller does.
#include "ZentrelCore/Hold/Hold.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Suite/Suite.h"

namespace ulv::zentrel {

namespace {

using Kind = Hold::Action::Kind;

std::vector<Hold::Action> refusal(const std::string& reason) { return {Hold::Action::log("no box: " + reason)}; }

std::string switchedOff() { return Hold::appName() + " is switched off"; }

constexpr const char* abandonedUntilLetGo = "it was abandoned, until the keys are let go";

}  // namespace

std::string Hold::appName() { return std::string(Suite::name(Suite::App::zentrel)); }

std::vector<Hold::Action> Hold::handle(const Event& event, const Facts& facts) {
    switch (event.kind) {
        case Event::Kind::keys: return keys(event.keys, facts);
        case Event::Kind::delayOver: return delayOver(event.keys, facts);
        case Event::Kind::ordinaryKey: return ordinaryKey(event.code);
        case Event::Kind::veilLost: return veilLost(event.loss);
        case Event::Kind::keysStoodDown: return standDown(event.on);
        case Event::Kind::shortcut: return shortcut(event.keys, facts);
    }
    return {};
}

void Hold::reset(std::vector<Action>& actions) {
    standingDown_ = !byShortcut_.has_value();
    byShortcut_.reset();
    if (waiting_) {
        waiting_ = false;
        actions.emplace_back(Kind::cancelDelay);
    }
    if (watchingKeys_) {
        watchingKeys_ = false;
        actions.emplace_back(Kind::stopWatchingKeys);
    }
}

void Hold::begin(std::vector<Action>& actions, Action::Kind then) {
    actions.emplace_back(Kind::noteAnchor);
    if (!watchingKeys_) actions.emplace_back(Kind::watchKeys);
    watchingKeys_ = true;
    actions.emplace_back(then);
}

std::vector<Hold::Action> Hold::keys(Keys now, const Facts& facts) {
    const Keys old = previous_;
    previous_ = now;
    const Keys wanted = target(facts);
    std::vector<Action> actions;
    switch (keyChangeOf(old, now, wanted)) {
        case KeyChange::held:
            return actions;
        case KeyChange::arrived:
            standingDown_ = true;
            return {Action::log("no box: the keys were reached by letting go of another key")};
        case KeyChange::pressed:
            if (veilShown_ || waiting_ || keysStoodDown_) return actions;
            if (!facts.holds) return actions;
            if (!facts.enabled) return refusal(switchedOff());
            if (standingDown_) return refusal(abandonedUntilLetGo);
            if (facts.launcherOpen) return refusal("the launcher is open");
            if (facts.mouseButtonDown) return refusal("a mouse button is down");
            waiting_ = true;
            begin(actions, Kind::startDelay);
            return actions;
        case KeyChange::notHeld: {
            const bool wasWaiting = waiting_, wasWatching = watchingKeys_, wasShown = veilShown_;
            waiting_ = watchingKeys_ = standingDown_ = veilShown_ = false;
            byShortcut_.reset();
            if (wasWaiting) actions.emplace_back(Kind::cancelDelay);
            if (wasWatching) actions.emplace_back(Kind::stopWatchingKeys);
            if (wasShown) actions.emplace_back(Kind::finishBox);
            return actions;
        }
        case KeyChange::exceeded: {
            const bool wasWaiting = waiting_, wasShown = veilShown_;
            reset(actions);
            veilShown_ = false;
            if (wasShown) {
                actions.emplace_back(Kind::hideVeil);
                actions.push_back(Action::log("box abandoned: another modifier key was pressed"));
            } else if (wasWaiting) {
                actions.push_back(Action::log("no box: another modifier key was pressed before the veil"));
            }
            return actions;
        }
    }
    return actions;
}

std::vector<Hold::Action> Hold::delayOver(Keys now, const Facts& facts) {
    const bool wasWaiting = waiting_;
    waiting_ = false;
    auto refuse = [&](const std::string& reason) { return wasWaiting ? refusal(reason) : std::vector<Action>{}; };
    if (now != facts.trigger) return refuse("the keys were let go, with no event to say so");
    if (standingDown_) return refuse(abandonedUntilLetGo);
    if (keysStoodDown_) return refuse("keys are being recorded");
    if (facts.mouseButtonDown) return refuse("a mouse button is down");
    if (facts.launcherOpen) return refuse("the launcher is open");
    veilShown_ = true;
    return {Action(Kind::showVeil)};
}

std::vector<Hold::Action> Hold::ordinaryKey(std::uint16_t code) {
    const bool wasWaiting = waiting_;
    std::vector<Action> actions;
    reset(actions);
    if (veilShown_) {
        veilShown_ = false;
        actions.emplace_back(Kind::hideVeil);
        actions.push_back(Action::log(code == SuiteKeys::escapeKeyCode
                                          ? "box abandoned by Esc"
                                          : "box abandoned: a key was pressed with the trigger keys held"));
    } else if (wasWaiting) {
        actions.push_back(Action::log("no box: a key was pressed with the trigger keys held, before the veil"));
    }
    return actions;
}

std::vector<Hold::Action> Hold::veilLost(VeilLoss loss) {
    veilShown_ = false;
    std::vector<Action> actions;
    reset(actions);
    actions.push_back(Action::log(loss == VeilLoss::click ? "box abandoned by a click" : "box abandoned: the displays changed"));
    return actions;
}

std::vector<Hold::Action> Hold::standDown(bool on) {
    if (on == keysStoodDown_) return {};
    keysStoodDown_ = on;
    if (!on) return {};
    std::vector<Action> actions;
    if (!waiting_ && !veilShown_ && !watchingKeys_) return actions;
    reset(actions);
    if (veilShown_) {
        veilShown_ = false;
        actions.emplace_back(Kind::hideVeil);
        actions.push_back(Action::log("box abandoned: keys are being recorded"));
    }
    return actions;
}

std::vector<Hold::Action> Hold::shortcut(Keys keys, const Facts& facts) {
    if (veilShown_ || keysStoodDown_) return {};
    if (!facts.enabled) return refusal(switchedOff());
    if (facts.launcherOpen) return refusal("the launcher is open");
    if (facts.mouseButtonDown) return refusal("a mouse button is down");
    std::vector<Action> actions;
    if (waiting_) {
        waiting_ = false;
        actions.emplace_back(Kind::cancelDelay);
    }
    byShortcut_ = keys;
    previous_ = keys;
    standingDown_ = false;
    veilShown_ = true;
    begin(actions, Kind::showVeil);
    return actions;
}

}  // namespace ulv::zentrel
