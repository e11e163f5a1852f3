// Holds a decided press back until its own release, so that the action runs on release and the
// press and its drags never reach the window under the pointer.
#pragma once

#include "ShadingCore/Click/ClickKind.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace ulv {

// The kinds of outcome, the same whatever the action type.
enum class ClickGateOutcomeKind {
    act,      // withhold the event and carry out the action
    pass,     // let the event through to the application under the pointer
    swallow,  // withhold the event
};

// Owned by the click watcher's event thread alone; it takes no lock.
template <typename Action>
class ClickGate {
public:
    struct Outcome {
        using Kind = ClickGateOutcomeKind;
        Kind kind = Kind::pass;
        std::optional<Action> action;  // only with act

        static Outcome act(Action a) { return {Kind::act, std::move(a)}; }
        static Outcome pass() { return {Kind::pass, std::nullopt}; }
        static Outcome swallow() { return {Kind::swallow, std::nullopt}; }

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    struct Pending {
        Action action;
        std::int64_t number = 0;  // the press's mouse-event number

        friend bool operator==(const Pending&, const Pending&) = default;
    };

    ClickGate() = default;

    bool isHolding() const { return pending_.has_value(); }
    const std::optional<Pending>& pending() const { return pending_; }

    // A new press always drops the one held before it. `decide` gives an optional Action; it is
    // asked once, and only for a trigger press or a plain double click.
    template <typename Decide>
    Outcome pressed(ClickKind kind, std::int64_t number, Decide&& decide) {
        pending_.reset();
        if (kind == ClickKind::other) return Outcome::pass();
        std::optional<Action> action = decide();
        if (!action) return Outcome::pass();
        pending_ = Pending{std::move(*action), number};
        return Outcome::swallow();
    }

    // Dragging neither moves the window nor cancels the held action.
    Outcome dragged() const { return pending_ ? Outcome::swallow() : Outcome::pass(); }

    // Acts only on the release of the very press that was held; any release empties the gate.
    Outcome released(std::int64_t number) {
        if (!pending_) return Outcome::pass();
        Pending held = std::move(*pending_);
        pending_.reset();
        if (held.number != number) return Outcome::pass();
        return Outcome::act(std::move(held.action));
    }

    // For an event stream cut off in the middle of a click; true when a press was held.
    bool forget() {
        const bool was = pending_.has_value();
        pending_.reset();
        return was;
    }

private:
    std::optional<Pending> pending_;
};

}  // namespace ulv
