// Hearing the boards app's lists of hidden windows and of boards, and answering the waits of the
// acts that asked it to show or roll a board. The boards app announces every change itself, so each
// watch asks only once, at start.
#include "OrrelanKit/Watches/BoardWatches.h"

#include "OrrelanKit/Watches/Waiters.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::orrelan {

namespace {

std::string boardsAppName() { return Suite::name(Suite::gorrish()); }

}  // namespace

BoardHidingWatch::BoardHidingWatch(bool ofCheck, Desk& desk)
    : name_(ofCheck ? BoardHidingNotice::checkName() : BoardHidingNotice::name()),
      ask_(ofCheck ? BoardHidingNotice::checkAsk() : BoardHidingNotice::ask()),
      showBoard_(ofCheck ? BoardHidingNotice::checkShowBoard() : BoardHidingNotice::showBoard()),
      ofCheck_(ofCheck),
      desk_(desk) {}

void BoardHidingWatch::start() {
    MainThread::assertOn();
    if (started_) return;
    started_ = true;
    listening_ = Waiters::startHearing(desk_, name_, ask_, self_.weak());
}

void BoardHidingWatch::heard(const std::optional<std::string>& text) {
    MainThread::assertOn();
    const auto list = BoardHidingNotice::read(text);
    if (!list) return;
    std::map<std::uint32_t, BoardHidingNotice::Hidden> table;
    for (const auto& h : *list) table.emplace(h.window, h);
    if (!said_ || *said_ != table) {
        const auto n = table.size();
        desk_.log(boardsAppName() + " says " + std::to_string(n) + (n == 1 ? " window is" : " windows are") +
                  " out of sight with boards");
    }
    said_ = std::move(table);
    std::vector<std::function<void(bool)>> shown;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (said_->contains(it->first)) {
            ++it;
            continue;
        }
        for (auto& w : it->second) shown.push_back(std::move(w.second));
        it = waiting_.erase(it);
    }
    for (auto& then : shown) then(true);
}

void BoardHidingWatch::waitUntilShown(std::uint32_t window, double within, std::function<void(bool)> then) {
    MainThread::assertOn();
    if (!said_ || !said_->contains(window)) {
        then(true);
        return;
    }
    const int id = ++waits_;
    waiting_[window].emplace_back(id, std::move(then));
    desk_.onMain(within, [weak = self_.weak(), window, id] {
        auto* watch = weak.lock();
        if (!watch) return;
        if (auto done = Waiters::take(watch->waiting_, window, id, [](const auto& w) { return w.first; })) done->second(false);
    });
}

std::optional<std::int32_t> BoardHidingWatch::boardAppPID(std::uint32_t forBoard) const {
    if (ofCheck_) {
        auto described = desk_.windows({forBoard});
        if (described.empty()) return std::nullopt;
        return described.front().pid;
    }
    auto pids = desk_.pids(Suite::gorrish());
    if (pids.empty()) return std::nullopt;
    return pids.front();
}

BoardsWatch::BoardsWatch(bool ofCheck, Desk& desk)
    : name_(ofCheck ? BoardsNotice::checkName() : BoardsNotice::name()),
      ask_(ofCheck ? BoardsNotice::checkAsk() : BoardsNotice::ask()),
      show_(ofCheck ? BoardsNotice::checkShow() : BoardsNotice::show()),
      roll_(ofCheck ? BoardsNotice::checkRoll() : BoardsNotice::roll()),
      ofCheck_(ofCheck),
      desk_(desk) {}

void BoardsWatch::start() {
    MainThread::assertOn();
    if (started_) return;
    started_ = true;
    listening_ = Waiters::startHearing(desk_, name_, ask_, self_.weak());
}

void BoardsWatch::heard(const std::optional<std::string>& text) {
    MainThread::assertOn();
    auto list = BoardsNotice::read(text);
    if (!list) return;
    if (!said_ || said_->size() != list->size()) {
        const auto n = list->size();
        desk_.log(boardsAppName() + " says it has " + std::to_string(n) + (n == 1 ? " board" : " boards"));
    }
    said_ = std::move(*list);
    std::vector<std::function<void(bool)>> changed;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto board = std::find_if(said_->begin(), said_->end(), [&](const auto& b) { return b.id == it->first; });
        if (board == said_->end()) {
            ++it;
            continue;
        }
        std::vector<Waiter> staying;
        for (auto& w : it->second) {
            if (w.from != board->sight) changed.push_back(std::move(w.then));
            else staying.push_back(std::move(w));
        }
        if (staying.empty()) {
            it = waiting_.erase(it);
        } else {
            it->second = std::move(staying);
            ++it;
        }
    }
    for (auto& then : changed) then(true);
    if (onHeard_) onHeard_();
}

std::vector<BoardsNotice::Board> BoardsWatch::boards() const {
    std::vector<BoardsNotice::Board> out;
    if (!said_) return out;
    if (!ofCheck_ && desk_.pids(Suite::gorrish()).empty()) return out;
    for (const auto& b : *said_)
        if (b.number != 0) out.push_back(b);
    return out;
}

void BoardsWatch::waitForChange(const std::string& board, BoardsNotice::Sight from, double within,
                                std::function<void(bool)> then) {
    MainThread::assertOn();
    if (said_) {
        auto b = std::find_if(said_->begin(), said_->end(), [&](const auto& x) { return x.id == board; });
        if (b != said_->end() && b->sight != from) {
            then(true);
            return;
        }
    }
    const int id = ++waits_;
    waiting_[board].push_back(Waiter{id, from, std::move(then)});
    desk_.onMain(within, [weak = self_.weak(), board, id] {
        auto* watch = weak.lock();
        if (!watch) return;
        if (auto done = Waiters::take(watch->waiting_, board, id, [](const Waiter& w) { return w.id; })) done->then(false);
    });
}

}  // namespace ulv::orrelan
