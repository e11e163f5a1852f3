// The phases of one rolled-up window, from the moment it starts to be hidden until it is rolled
// down, and what an ask to roll it down does in each of them.
#pragma once

#include <optional>
#include <utility>

namespace ulv {

// The parts of a shade life that do not depend on the ask's type.
enum class ShadeLifePhase {
    hiding,     // being moved out of sight (parked, or minimized into the Dock)
    shaded,     // rolled up, nothing under way
    unshading,  // being rolled down
};

// The answer to an ask to roll the window down.
enum class ShadeLifeAsking {
    begins,   // roll it down now
    waits,    // kept, and handed back when hiding ends
    ignored,  // a roll-down is already under way
};

// Kept in the window's entry and changed on the main thread only; `Ask` is the roll-down ask.
template <typename Ask>
class ShadeLife {
public:
    using Phase = ShadeLifePhase;
    using Asking = ShadeLifeAsking;

    // The answer when hiding ends.
    struct Hidden {
        enum class Kind {
            unshade,    // hidden, but an ask waited: roll it down now with `ask`
            notShaded,  // hiding failed; the window is not rolled up
            shaded,     // rolled up
        };
        Kind kind = Kind::shaded;
        std::optional<Ask> ask;  // with unshade

        static Hidden unshade(Ask ask) { return {Kind::unshade, std::move(ask)}; }
        static Hidden notShaded() { return {Kind::notShaded, std::nullopt}; }
        static Hidden shaded() { return {Kind::shaded, std::nullopt}; }

        friend bool operator==(const Hidden&, const Hidden&) = default;
    };

    ShadeLife() = default;

    Phase phase() const { return phase_; }
    // Only ever present while hiding.
    const std::optional<Ask>& waiting() const { return waiting_; }
    bool isHiding() const { return phase_ == Phase::hiding; }
    bool isAtRest() const { return phase_ == Phase::shaded; }
    bool isUnshading() const { return phase_ == Phase::unshading; }

    // While hiding, the latest ask is the one that counts.
    Asking askedToUnshade(Ask ask) {
        switch (phase_) {
        case Phase::hiding:
            waiting_ = std::move(ask);
            return Asking::waits;
        case Phase::shaded:
            phase_ = Phase::unshading;
            return Asking::begins;
        case Phase::unshading:
            break;
        }
        return Asking::ignored;
    }

    // Ends hiding, whether or not the window went out of sight; a waiting ask leaves with it, and
    // is dropped when hiding failed. Once hiding has ended, a further call changes nothing.
    Hidden hid(bool went) {
        if (phase_ != Phase::hiding) return Hidden::shaded();
        phase_ = Phase::shaded;
        std::optional<Ask> ask = std::move(waiting_);
        waiting_.reset();
        if (!went) return Hidden::notShaded();
        if (ask) return Hidden::unshade(std::move(*ask));
        return Hidden::shaded();
    }

    // The roll-down reported back, whatever became of it: a window still rolled up is at rest
    // again, so a later ask begins anew.
    void unshadeEnded() {
        if (phase_ == Phase::unshading) phase_ = Phase::shaded;
    }

    friend bool operator==(const ShadeLife&, const ShadeLife&) = default;

private:
    Phase phase_ = Phase::hiding;
    std::optional<Ask> waiting_;
};

}  // namespace ulv
