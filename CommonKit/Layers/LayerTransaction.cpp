// The stack of open transactions and the completions waiting on their animations.
#include "CommonKit/Layers/LayerTransaction.h"

#include <chrono>

namespace ulv {

namespace {

LayerTransaction* innermost = nullptr;
std::function<double()> heldClock;

}  // namespace

// Runs the completion when the last token goes: the transaction itself holds one until it closes.
struct LayerTransaction::Waiting {
    std::function<void()> then;
    ~Waiting() {
        if (then) then();
    }
};

LayerTransaction::LayerTransaction(Options options)
    : options_(options), waiting_(std::make_shared<Waiting>()), outer_(innermost) {
    innermost = this;
}

LayerTransaction::~LayerTransaction() {
    innermost = outer_;
    waiting_.reset();
}

void LayerTransaction::setCompletion(std::function<void()> then) { waiting_->then = std::move(then); }

std::optional<LayerTransaction::Implicit> LayerTransaction::implicit() {
    std::optional<bool> actions;
    std::optional<double> duration;
    std::optional<TimingCurve> timing;
    for (LayerTransaction* t = innermost; t; t = t->outer_) {
        if (!actions) actions = t->options_.actions;
        if (!duration) duration = t->options_.duration;
        if (!timing) timing = t->options_.timing;
    }
    if (!innermost || actions == false || !duration || !(*duration > 0)) return std::nullopt;
    return Implicit{*duration, timing.value_or(TimingCurve::linear())};
}

std::shared_ptr<void> LayerTransaction::completionToken() {
    if (!innermost) return nullptr;
    return innermost->waiting_;
}

double MediaClock::now() {
    if (heldClock) return heldClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<void> MediaClock::hold(std::function<double()> clock) {
    heldClock = std::move(clock);
    return std::shared_ptr<void>(nullptr, [](void*) { heldClock = nullptr; });
}

}  // namespace ulv
