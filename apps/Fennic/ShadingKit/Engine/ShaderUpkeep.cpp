// Keeping the engine's windows safe while they are rolled up: what a previous run left parked, taken
// in and looked for; each rolled-up window watched and looked at; the apps of rolled-up windows
// followed until they end; and the displays' changes.
#include "ShadingKit/Engine/Shader.h"
#include "ShadingKit/Watch/ShadeWatch.h"

#include "Platform/MainLoop/MainThread.h"

#include <unistd.h>

namespace ulv {

namespace {

// The orphan search runs on these ticks, the full look at rolled-up windows on these.
constexpr std::int64_t lookForOrphansEvery = 3;
constexpr std::int64_t lookAtWindowsEvery = 5;

}  // namespace

void Shader::makeUpkeep() {
    Orphans::Seams orphans{seams_.record, seams_.desk, seams_.displays, seams_.read, seams_.backOnMain, seams_.listed,
                           seams_.allows ? seams_.allows : [](std::int32_t) { return true; }, ::getpid(),
                           [now = seams_.now] { return now ? now().unixSeconds() : 0.0; }};
    orphaned_ = std::make_unique<Orphans>(std::move(orphans));
    heldByBoards_ = std::make_unique<HeldByBoards>(seams_.boards);
    ShadeWatching::Seams watching{seams_.desk, seams_.displays, seams_.read, seams_.backOnMain, seams_.after, seams_.say,
                                  seams_.now ? seams_.now : [] { return Date{}; },
                                  [observe = seams_.observe](std::int32_t pid, auto callback) {
                                      return observe ? observe(pid, std::move(callback)) : nullptr;
                                  }};
    auto weak = self_.weak();
    ShadeWatch<Entry>::Host host{
        .entries = [this]() -> const std::vector<std::shared_ptr<Entry>>& { return entries_; },
        .drop = [this](const std::shared_ptr<Entry>& e) { remove(e); },
        .saveParked = [weak] {
            if (auto* s = weak.lock()) s->saveRecord();
        },
        .unshadeQuietly = [weak](const std::shared_ptr<Entry>& e) {
            if (auto* s = weak.lock()) s->unshade(e, false, true, std::nullopt);
        },
        .recordOf = [this](const Entry& e) { return recordOf(e); },
        .stripTitle = [](const Entry& e) { return e.strip->title(); },
        .setStripTitle = [](const Entry& e, const std::string& title) { e.strip->setTitle(title); },
        .stripCorner = [](const Entry& e) { return e.strip->frame().origin; },
        .keepOnAScreen = [](const Entry& e, bool heldByABoard) { e.strip->keepOnAScreen(heldByABoard); },
    };
    watch_ = std::make_unique<ShadeWatch<Entry>>(std::move(watching), std::move(host), *orphaned_, *heldByBoards_);
}

void Shader::startUpkeep() {
    if (upkeepStarted_) return;
    upkeepStarted_ = true;
    auto weak = self_.weak();
    if (seams_.displayChanges)
        displayChanges_ = seams_.displayChanges([weak] {
            if (auto* s = weak.lock()) s->watch_->displaysChanged();
        });
    if (seams_.boards.center) heldByBoards_->start();
}

void Shader::tickUpkeep() {
    // An engine made without a record keeps nothing for later (some tests make one).
    if (!seams_.record) return;
    orphaned_->readIfNeeded();
    if (tickCount_ % lookForOrphansEvery == 1 && pending_.empty()) {
        std::vector<std::shared_ptr<ShadeWindow>> known;
        for (const auto& e : entries_) known.push_back(e->window);
        auto weak = self_.weak();
        orphaned_->look(std::move(known), [weak] {
            if (auto* s = weak.lock()) s->saveRecord();
        });
    }
    if (tickCount_ % lookAtWindowsEvery == 1) watch_->check(entries_);
}

void Shader::followApp(std::int32_t pid) {
    if (!seams_.whenEnds || pid == ::getpid() || appEnds_.contains(pid)) return;
    auto weak = self_.weak();
    appEnds_[pid] = seams_.whenEnds(pid, [weak, pid] {
        if (auto* s = weak.lock()) s->appEnded(pid);
    });
}

void Shader::appEnded(std::int32_t pid) {
    MainThread::assertOn();
    appEnds_.erase(pid);
    if (orphaned_->appQuit(pid)) saveRecord();
    watch_->check(entries_);
}

}  // namespace ulv
