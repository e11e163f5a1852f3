// The progress of one update run, as the updates section reads it.
#include "MarrowickKit/Update/UpdateProgress.h"

#include "CommonKit/Life/ProcessEnd.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "Platform/MainLoop/Timer.h"

#include <algorithm>
#include <memory>

namespace ulv::marrowick {

UpdateProgress::Effects UpdateProgress::Effects::live(std::function<void()> changed) {
    Effects e;
    e.isRunning = [](std::int32_t pid) { return ProcessEnd::isRunning(pid); };
    e.now = [] { return Date::now(); };
    e.every = [](double seconds, std::function<void()> block) -> std::function<void()> {
        std::shared_ptr<Timer> timer =
            Timer::onMain(seconds, true, seconds / 10, [block = std::move(block)](Timer&) { block(); });
        return [timer] { timer->stop(); };
    };
    auto held = std::make_shared<std::vector<Subscription>>();
    e.after = [held](double seconds, std::function<void()> block) { held->push_back(Timer::after(seconds, std::move(block))); };
    e.changed = std::move(changed);
    return e;
}

UpdateProgress::UpdateProgress(Effects effects) : effects_(std::move(effects)) {}

UpdateProgress::~UpdateProgress() {
    if (stopLooking_) stopLooking_();
}

void UpdateProgress::start(const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& plan,
                           std::set<std::string> versions) {
    ++run_;
    apps_ = std::set<Suite::App>(apps.begin(), apps.end());
    plan_ = plan;
    shown_ = UpdateShown::updating(apps_, {});
    effects_.changed();
    startedAt_ = effects_.now();
    if (stopLooking_) stopLooking_();
    stopLooking_ = effects_.every(lookEvery, [weak = self_.weak()] {
        if (auto* self = weak.lock()) self->look();
    });
    versions_ = std::move(versions);
    asked_ = static_cast<std::int64_t>(apps_.size());
}

void UpdateProgress::look() {
    if (!shown_ || shown_->kind != UpdateShown::Kind::updating) return;
    if (effects_.now().since(startedAt_) < waitingListAfter) return;
    std::set<Suite::App> waiting;
    for (const auto& stage : plan_)
        for (const auto& quit : stage)
            if (effects_.isRunning(quit.running.pid)) waiting.insert(quit.app);
    std::vector<Suite::App> inOrder;
    for (const auto app : Suite::allCases)
        if (waiting.contains(app)) inOrder.push_back(app);
    shown_ = UpdateShown::updating(apps_, inOrder);
    effects_.changed();
}

void UpdateProgress::finish(const std::vector<Suite::App>& installed) {
    if (stopLooking_) stopLooking_();
    stopLooking_ = nullptr;
    const auto updated = static_cast<std::int64_t>(installed.size());
    const std::optional<std::string> target = versions_.size() == 1 ? std::optional(*versions_.begin()) : std::nullopt;
    shown_ = UpdateShown::done(SuiteUpdate::doneLine(updated, target, std::max<std::int64_t>(asked_ - updated, 0)));
    effects_.changed();
    effects_.after(doneFor, [weak = self_.weak(), run = run_] {
        auto* self = weak.lock();
        if (!self || run != self->run_) return;
        if (self->shown_ && self->shown_->kind == UpdateShown::Kind::done) {
            self->shown_.reset();
            self->effects_.changed();
        }
    });
}

}  // namespace ulv::marrowick
