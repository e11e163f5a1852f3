// Changes to many layers made as one: while a transaction is open, a property set on a layer animates
// from what the layer presented to its new value over the transaction's duration and curve, unless the
// transaction turns such implicit animations off (or has no duration: outside every transaction a
// change takes effect at once). A completion runs once every animation added inside has ended or been
// removed, or at the close when there was none. Transactions nest: an inner one takes what it does not
// set from the outer. Main thread only.
#pragma once

#include "CommonKit/Layers/LayerAnimation.h"

#include <functional>
#include <memory>
#include <optional>

namespace ulv {

class LayerTransaction {
public:
    struct Options {
        // Set to false for no implicit animations.
        std::optional<bool> actions;
        std::optional<double> duration;
        std::optional<TimingCurve> timing;
    };

    static Options withoutActions() { return {false, std::nullopt, std::nullopt}; }
    static Options animated(double duration, TimingCurve timing) { return {true, duration, timing}; }

    explicit LayerTransaction(Options options = {});
    ~LayerTransaction();
    LayerTransaction(const LayerTransaction&) = delete;
    LayerTransaction& operator=(const LayerTransaction&) = delete;

    void setCompletion(std::function<void()> then);

    // What a property change animates with now: the innermost transaction's settings; none when
    // changes take effect at once.
    struct Implicit {
        double duration;
        TimingCurve timing;
    };
    static std::optional<Implicit> implicit();
    // The token an animation added now keeps until it ends; the innermost open transaction completes
    // when every token it handed out is gone. None outside transactions.
    static std::shared_ptr<void> completionToken();

private:
    struct Waiting;
    Options options_;
    std::shared_ptr<Waiting> waiting_;
    LayerTransaction* outer_;
};

// The layers' media clock, in seconds: monotonic, and settable by tests so that what layers present
// can be read at chosen moments.
namespace MediaClock {
double now();
// Replaces the clock until the returned holder is gone.
std::shared_ptr<void> hold(std::function<double()> clock);
}  // namespace MediaClock

}  // namespace ulv
