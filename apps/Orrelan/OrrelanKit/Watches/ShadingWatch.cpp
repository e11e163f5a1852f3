// Hearing the shading app's ".shaded" lists and answering the waits of the acts: a roll-up is
// confirmed by the list naming the window, a roll-down by the window being back, looked at again a
// few times after the list stops naming it, since the window may come back after the notice.
#include "OrrelanKit/Watches/ShadingWatch.h"

#include "OrrelanKit/Watches/Waiters.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"

#include <array>

namespace ulv::orrelan {

namespace {

// Between the looks again after a notice: they fall 0.15, 0.5 and 1.5 s after it.
constexpr std::array<double, 3> lookDelays{0.15, 0.35, 1.0};

}  // namespace

ShadingWatch::ShadingWatch(bool ofTest, Desk& desk, Back isUnshaded, std::optional<std::string> fennic)
    : fennic_(fennic ? *fennic : ofTest ? Suite::identifier(Suite::App::fennic, Suite::Flavor::test) : Suite::fennic()),
      name_(ofTest ? ShadingNotice::testName() : ShadingNotice::name()),
      ask_(ofTest ? ShadingNotice::testAsk() : ShadingNotice::ask()),
      shade_(ofTest ? ShadingNotice::testShade() : ShadingNotice::shade()),
      desk_(desk),
      isUnshaded_(std::move(isUnshaded)) {}

void ShadingWatch::start() {
    MainThread::assertOn();
    if (started_) return;
    started_ = true;
    listening_ = Waiters::startHearing(desk_, name_, ask_, self_.weak());
}

void ShadingWatch::heard(const std::optional<std::string>& text) {
    MainThread::assertOn();
    const auto list = ShadingNotice::read(text);
    if (!list) return;
    std::map<std::uint32_t, std::uint32_t> table;
    for (const auto& s : *list) table.emplace(s.window, s.strip);
    if (!said_ || *said_ != table) {
        const auto n = table.size();
        desk_.log(std::string(Suite::name(fennic_)) + " says " + std::to_string(n) + " window" +
                  (n == 1 ? " is" : "s are") + " shaded");
    }
    said_ = std::move(table);
    takesRequests_ = ShadingNotice::takesRequests(text);

    std::vector<std::function<void(bool)>> confirmed;
    for (auto it = waitingShaded_.begin(); it != waitingShaded_.end();) {
        if (said_->contains(it->first)) {
            for (auto& w : it->second) confirmed.push_back(std::move(w.second));
            it = waitingShaded_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::pair<std::uint32_t, int>> toLook;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (said_->contains(it->first)) {
            ++it;
            continue;
        }
        std::vector<Waiting> staying;
        for (auto& w : it->second) {
            if (w.confirmed()) confirmed.push_back(std::move(w.then));
            else staying.push_back(std::move(w));
        }
        for (const auto& w : staying)
            if (looking_.insert(w.id).second) toLook.emplace_back(it->first, w.id);
        if (staying.empty()) {
            it = waiting_.erase(it);
        } else {
            it->second = std::move(staying);
            ++it;
        }
    }
    for (auto& then : confirmed) then(true);
    for (auto [window, id] : toLook) lookAgain(window, id, 0);
}

void ShadingWatch::lookAgain(std::uint32_t window, int id, std::size_t step) {
    desk_.onMain(lookDelays[step], [weak = self_.weak(), window, id, step] {
        auto* watch = weak.lock();
        if (!watch) return;
        auto it = watch->waiting_.find(window);
        if ((watch->said_ && watch->said_->contains(window)) || it == watch->waiting_.end()) {
            watch->looking_.erase(id);
            return;
        }
        auto w = std::find_if(it->second.begin(), it->second.end(), [id](const Waiting& x) { return x.id == id; });
        if (w == it->second.end()) {
            watch->looking_.erase(id);
            return;
        }
        if (w->confirmed()) {
            auto done = Waiters::take(watch->waiting_, window, id, [](const Waiting& x) { return x.id; });
            watch->looking_.erase(id);
            if (done) done->then(true);
            return;
        }
        if (step + 1 < lookDelays.size()) watch->lookAgain(window, id, step + 1);
        else watch->looking_.erase(id);
    });
}

void ShadingWatch::waitForShaded(std::uint32_t window, double within, std::function<void(bool)> then) {
    MainThread::assertOn();
    if (said_ && said_->contains(window)) {
        then(true);
        return;
    }
    const int id = ++waits_;
    waitingShaded_[window].emplace_back(id, std::move(then));
    desk_.onMain(within, [weak = self_.weak(), window, id] {
        auto* watch = weak.lock();
        if (!watch) return;
        if (auto done = Waiters::take(watch->waitingShaded_, window, id, [](const auto& w) { return w.first; }))
            done->second(false);
    });
}

void ShadingWatch::waitForUnshaded(std::uint32_t window, std::uint32_t strip, double within,
                                   std::function<void(bool)> then) {
    MainThread::assertOn();
    auto confirmed = [check = isUnshaded_, window, strip] { return check(window, strip); };
    if (!said_ || !said_->contains(window)) {
        then(confirmed());
        return;
    }
    const int id = ++waits_;
    waiting_[window].push_back(Waiting{id, confirmed, std::move(then)});
    desk_.onMain(within, [weak = self_.weak(), window, id] {
        auto* watch = weak.lock();
        if (!watch) return;
        auto done = Waiters::take(watch->waiting_, window, id, [](const Waiting& w) { return w.id; });
        if (!done) return;
        watch->looking_.erase(id);
        const bool shadedAgain = watch->said_ && watch->said_->contains(window);
        done->then(!shadedAgain && done->confirmed());
    });
}

}  // namespace ulv::orrelan
