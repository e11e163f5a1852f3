// What makes the engine act, clicks aside: the shortcut and menu item for the front window, the
// all-windows press, other apps' requests, strips dragged, and the strip pressed last with Command-M.
#include "ShadingKit/Engine/Shader.h"

#include "ShadingCore/Decide/ShadeAll.h"
#include "ShadingCore/Life/ShadeRequest.h"
#include "ShadingKit/Access/ShadeWindow.h"

#include "Platform/MainLoop/MainThread.h"

#include <algorithm>
#include <unistd.h>

namespace ulv {

namespace {

// The record is written this long after the last move of a strip's drag.
constexpr double saveAfterMoving = 1.0;

}  // namespace

void Shader::touchTriggers() {
    MainThread::assertOn();
    auto weak = self_.weak();
    const TriggerSeams& t = seams_.triggers;
    if (!shadeAsks_) {
        shadeAsks_ = std::make_unique<ShadeAsks>(t.asks, [weak](std::uint32_t window) {
            if (auto* s = weak.lock()) s->shadeAsked(window);
        });
        shadeAsks_->start();
    }
    if (!stripMoves_ && t.windowMoves)
        stripMoves_ = t.windowMoves([weak](QWidget* window) {
            if (auto* s = weak.lock()) s->stripMoved(window);
        });
    if (!pressForgetting_ && t.pressForgetting)
        pressForgetting_ = t.pressForgetting(
            [weak](Point at) {
                auto* s = weak.lock();
                if (!s) return false;
                for (const Rect& frame : s->said_.frames())
                    if (frame.contains(at)) return true;
                return false;
            },
            [weak] {
                if (auto* s = weak.lock()) s->forgetPressedStrip();
            });
}

void Shader::toggle(const std::shared_ptr<ShadeWindow>& window) {
    MainThread::assertOn();
    if (!window) return;
    for (const auto& e : entries_)
        if (e->window->isSame(*window)) return unshade(e, true, false, std::nullopt);
    shade(window, false);
}

void Shader::toggleFront(bool byShortcut) {
    MainThread::assertOn();
    const TriggerSeams& t = seams_.triggers;
    if (byShortcut) {
        if (auto entry = pressedStrip.lock(); entry && std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) {
            forgetPressedStrip();
            return unshade(entry, true, false, std::nullopt);
        }
    }
    QWidget* key = t.keyWindow();
    const bool idle = !t.isActive() && !key;
    std::optional<std::int32_t> pid = t.frontmostPID();
    if (pid && *pid == ::getpid()) pid.reset();
    if (!pid && t.isActive() && key && !t.isStrip(key)) {
        if (auto own = t.ownWindowOf(key)) return toggle(own);
    }
    auto weak = self_.weak();
    auto back = seams_.backOnMain;
    auto beep = seams_.beep;
    seams_.read([weak, back, beep, t, idle, pid] {
        if (idle && t.pressFocusedRollButton(t.inScope)) return;
        if (!pid || !t.inScope(*pid)) return;
        const auto focused = t.focusedWindow(*pid);
        if (!focused) return back(beep);
        back([weak, window = t.liveWindow(*focused)] {
            if (auto* s = weak.lock()) s->toggle(window);
        });
    });
}

void Shader::toggleAll() {
    MainThread::assertOn();
    if (allOnItsWay) {
        seams_.say(LogMessage("every window at once: the last press is still at work; this one is not taken"));
        return;
    }
    const TriggerSeams& t = seams_.triggers;
    const std::optional<std::int32_t> boards = t.boardsPID();
    const std::vector<ListedWindow> listed = seams_.listed();
    std::vector<ShadeAll::Listed> onScreen;
    onScreen.reserve(listed.size());
    for (const ListedWindow& w : listed) onScreen.push_back(ShadeAll::Listed{w.number, w.pid, w.layer});
    std::set<std::uint32_t> strips;
    for (const auto& e : entries_)
        if (auto number = e->strip->number()) strips.insert(*number);
    std::set<std::uint32_t> held;
    for (const ListedWindow& w : listed)
        if (heldByBoards_->holds(w.number)) held.insert(w.number);

    const ShadeAll::Press press = ShadeAll::press(static_cast<std::int64_t>(entries_.size()), onScreen, strips, boards,
                                                  held, t.inScope);
    if (press.kind == ShadeAll::Press::Kind::unshadeAll) {
        seams_.say(LogMessage("every window at once: ", entries_.size(), " shaded; bringing them all back"));
        for (const auto& e : std::vector<std::shared_ptr<Entry>>(entries_)) unshade(e, false, true, std::nullopt);
        return;
    }

    allOnItsWay = true;
    const std::int32_t ownPID = ::getpid();
    std::vector<std::shared_ptr<ShadeWindow>> own;
    std::vector<std::int32_t> processes;
    const std::set<std::uint32_t> named(press.windows.begin(), press.windows.end());
    for (const ListedWindow& w : listed) {
        if (!named.contains(w.number)) continue;
        if (w.pid == ownPID) {
            if (auto window = t.ownWindow(w.number)) own.push_back(window);
        } else if (std::find(processes.begin(), processes.end(), w.pid) == processes.end()) {
            processes.push_back(w.pid);
        }
    }
    auto weak = self_.weak();
    auto back = seams_.backOnMain;
    const std::size_t count = press.windows.size();
    seams_.read([weak, back, t, processes, named, own, count] {
        std::vector<AXUIElement> kept;
        for (const std::int32_t pid : processes)
            for (const AXUIElement& w : t.standardWindows(pid, named)) kept.push_back(w);
        back([weak, kept, own, count] {
            if (auto* s = weak.lock()) s->shadeListed(kept, own, count);
        });
    });
}

void Shader::shadeListed(const std::vector<AXUIElement>& kept, const std::vector<std::shared_ptr<ShadeWindow>>& own,
                         std::size_t named) {
    seams_.say(LogMessage("every window at once: ", named, " open, ", kept.size() + own.size(), " to shade"));
    for (const AXUIElement& element : kept) shade(seams_.triggers.liveWindow(element), true);
    for (const auto& window : own) shade(window, true);
    if (pending_.empty()) allOnItsWay = false;
}

void Shader::shadeAsked(std::uint32_t window) {
    MainThread::assertOn();
    const TriggerSeams& t = seams_.triggers;
    const std::optional<ListedWindow> listed = t.listedWindow(window);
    ShadeRequest::Facts facts;
    facts.active = said_.takesRequests();
    facts.onScreen = listed ? std::optional<bool>(listed->isOnScreen) : std::nullopt;
    facts.layer = listed ? std::optional<std::int64_t>(listed->layer) : std::nullopt;
    facts.strip = std::any_of(entries_.begin(), entries_.end(),
                              [&](const auto& e) { return e->strip->number() == std::optional<std::uint32_t>(window); });
    facts.shaded = std::any_of(entries_.begin(), entries_.end(),
                               [&](const auto& e) { return e->windowID == std::optional<std::uint32_t>(window); });
    facts.inScope = listed ? t.inScope(listed->pid) : true;
    if (const auto refusal = ShadeRequest::refusal(facts)) {
        seams_.say(LogMessage("asked to shade the window ", window, ": ", std::string(*refusal), "; nothing done"));
        return;
    }
    if (!listed) return;
    if (listed->pid != ::getpid()) {
        auto weak = self_.weak();
        auto back = seams_.backOnMain;
        const std::int32_t pid = listed->pid;
        seams_.read([weak, back, t, window, pid] {
            const auto element = t.windowNumbered(window, pid);
            back([weak, window, element, t] {
                auto* s = weak.lock();
                if (!s) return;
                if (!element) {
                    s->seams_.say(LogMessage("asked to shade the window ", window, ": its app did not give it; nothing done"));
                    return;
                }
                s->seams_.say(LogMessage("asked to shade the window ", window, ": shading it"));
                s->shade(t.liveWindow(*element), false);
            });
        });
        return;
    }
    if (auto own = t.ownWindow(window)) {
        seams_.say(LogMessage("asked to shade the window ", window, ": shading it"));
        shade(own, false);
        return;
    }
    seams_.say(LogMessage("asked to shade the window ", window, ": it is this app's, and not one to shade; nothing done"));
}

void Shader::stripMoved(QWidget* window) {
    // The window manager has put the spare where it waits: in sight, it is of no use.
    if (spare_ && spare_.get() == window) return checkSpareStrip();
    const bool ours = std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->strip.get() == window; });
    if (!ours) return;
    said_.update(stripsToSay());
    // A later move within the second replaces the pending save, so a drag writes the record once.
    const std::uint64_t generation = ++saveAfterMoves_;
    auto weak = self_.weak();
    seams_.after(saveAfterMoving, [weak, generation] {
        auto* s = weak.lock();
        if (s && s->saveAfterMoves_ == generation) s->saveRecord();
    });
}

void Shader::forgetPressedStrip() {
    MainThread::assertOn();
    pressedStrip.reset();
    updateMinimizeKey();
}

void Shader::updateMinimizeKey() {
    MainThread::assertOn();
    const bool pressed = !pressedStrip.expired();
    if (pressed == static_cast<bool>(minimizeKey_)) return;
    if (!pressed) {
        minimizeKey_.cancel();
        seams_.say(LogMessage("Super+M given back"));
        return;
    }
    if (!seams_.triggers.takeMinimizeKey) return;
    auto weak = self_.weak();
    auto [registered, key] = seams_.triggers.takeMinimizeKey([weak] {
        if (auto* s = weak.lock()) s->minimizePressedStrip();
    });
    // A key that could not be taken is kept all the same, so that pressing another strip does not try
    // again until this one is forgotten.
    minimizeKey_ = key ? std::move(key) : Subscription([] {});
    seams_.say(LogMessage(registered ? "Super+M taken while a strip is the one pressed last" : "Super+M could not be taken"));
}

void Shader::minimizePressedStrip() {
    MainThread::assertOn();
    auto entry = pressedStrip.lock();
    const bool shaded = entry && std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
    forgetPressedStrip();
    if (!shaded) return;
    seams_.say(LogMessage("Super+M after a strip was pressed: its window minimized"));
    unshade(entry, false, false, AfterUnshading::minimize);
}

}  // namespace ulv
