// Watching rolled-up windows: while a window is rolled up its app may move it, retitle it, minimize
// or close it, or stop answering; something else may bring it back; the displays may change. The
// watch reads the windows on the engine's read queue, judges each reading on the main thread by the
// verdicts of ShadedWindows and carries the verdict out, keeping strips, windows and the record of
// rolled-up windows consistent. It works on the engine's entries through the engine itself (`Host`),
// so that it holds nothing but the window-access interfaces.
#pragma once

#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Access/ShadeDesk.h"
#include "ShadingKit/Access/ShadeWindow.h"
#include "ShadingKit/Boards/HeldByBoards.h"
#include "ShadingKit/Orphans/Orphans.h"

#include "ShadingCore/Record/ParkedRecord.h"
#include "ShadingCore/Watch/ShadedWindows.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Log/LogMessage.h"
#include "Platform/Desktop/AXObserver.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/Runtime/WeakSelf.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulv {

namespace ShadeWatching {

// The notifications asked of each rolled-up window's app, in this order.
inline constexpr std::array<std::string_view, 5> notifications{
    AXNotification::destroyed, AXNotification::titleChanged, AXNotification::miniaturized,
    AXNotification::deminiaturized, AXNotification::moved};

// A window that did not answer is not read again for this long.
inline constexpr double silence = 5;
// After the displays change, a parked window found elsewhere is not taken as moved for this long,
// and is parked anew this long after the change.
inline constexpr double movesIgnored = 4;
inline constexpr double reparkDelay = 2.0;

using Work = std::function<void()>;

// The observer of one app's windows: what it is told about them goes to the callback on the main thread.
struct AppObserver {
    std::function<void(const AXUIElement&, std::string_view)> add;
    std::function<void(const AXUIElement&, std::string_view)> remove;
    std::shared_ptr<void> holds;  // keeps the observing alive
};
using Observe = std::function<std::shared_ptr<AppObserver>(
    std::int32_t pid, std::function<void(const AXUIElement&, std::string_view)> callback)>;
// Observers over X11 (AXObserver); none when one cannot be made.
Observe liveObserve();

struct Seams {
    std::shared_ptr<const ShadeDesk> desk;
    std::function<std::vector<Rect>()> displays;  // the main display first
    std::function<void(Work)> read;               // on the read queue, in order
    std::function<void(Work)> backOnMain;
    std::function<void(double seconds, Work)> after;
    std::function<void(const LogMessage&)> say;
    std::function<Date()> now;
    Observe observe;
};

// One window to read, and what a reading found.
template <typename Id>
struct Asked {
    Id id;
    std::shared_ptr<ShadeWindow> window;
    std::int32_t pid = 0;
    std::optional<double> launchTime;
};

template <typename Id>
std::vector<std::pair<Id, ShadedWindows::Reading>> readAsked(const ShadeDesk& desk, const std::vector<Asked<Id>>& asked) {
    std::vector<std::pair<Id, ShadedWindows::Reading>> readings;
    for (const Asked<Id>& a : asked) {
        const ShadeWindow::Reading at = a.window->readPosition();
        ShadedWindows::Reading reading;
        // Whether the app still runs is asked only of a window that did not answer.
        const bool running = at.position || at.isInvalid || desk.isRunning(a.pid, a.launchTime);
        reading.probe = ShadedWindows::probe(at.position, at.isInvalid, running);
        if (at.position) {
            reading.minimized = a.window->isMinimized();
            reading.size = a.window->size();
            reading.title = a.window->title();
        }
        readings.emplace_back(a.id, std::move(reading));
    }
    return readings;
}

std::string cameBackLine(const std::string& appName, Point at, double seconds, Point from);

}  // namespace ShadeWatching

// `Entry` is the engine's entry of one rolled-up window, with the fields the watch reads and writes
// (id, window, pid, appName, size, originalPosition, parkedPosition, reparkAttempts, windowID,
// appLaunchTime, shadedAt, skipUntil, reportedUnreachable, saidElementRemade, inDock, life).
template <typename Entry>
class ShadeWatch {
public:
    using EntryPtr = std::shared_ptr<Entry>;
    using Id = decltype(std::declval<Entry>().id);

    // What the watch asks of the engine that owns it.
    struct Host {
        std::function<const std::vector<EntryPtr>&()> entries;
        std::function<void(const EntryPtr&)> drop;       // takes it out; its watching stops there
        std::function<void()> saveParked;
        std::function<void(const EntryPtr&)> unshadeQuietly;  // rolls it down: not activated, quiet, nothing after
        std::function<ParkedRecord(const Entry&)> recordOf;
        // The entry's strip: its text, and its top-left corner in top-left coordinates.
        std::function<std::string(const Entry&)> stripTitle;
        std::function<void(const Entry&, const std::string&)> setStripTitle;
        std::function<Point(const Entry&)> stripCorner;
        std::function<void(const Entry&, bool heldByABoard)> keepOnAScreen;
    };

    ShadeWatch(ShadeWatching::Seams seams, Host host, Orphans& orphans, const HeldByBoards& heldByBoards)
        : seams_(std::move(seams)), host_(std::move(host)), orphans_(orphans), heldByBoards_(heldByBoards) {}
    ShadeWatch(const ShadeWatch&) = delete;
    ShadeWatch& operator=(const ShadeWatch&) = delete;

    // Until this moment a parked window found away from its spot is not taken as moved.
    Date ignoreMovesUntil{-1e300};
    const std::set<Id>& reading() const { return reading_; }
    bool isWatchingApp(std::int32_t pid) const { return watchers_.contains(pid); }

    void startWatching(const EntryPtr& entry) {
        MainThread::assertOn();
        const auto* live = dynamic_cast<const LiveShadeWindow*>(entry->window.get());
        if (!live) return;  // this app's own windows are the app's to watch
        auto found = watchers_.find(entry->pid);
        if (found == watchers_.end()) {
            auto observer = seams_.observe(entry->pid, [self = self_.weak()](const AXUIElement& element,
                                                                             std::string_view name) {
                if (auto* watch = self.lock()) watch->heard(name, element);
            });
            if (!observer) {
                seams_.say(LogMessage(entry->appName,
                                      "'s windows could not be watched for changes: its shaded windows are looked at "
                                      "every 5 s alone"));
                return;
            }
            found = watchers_.emplace(entry->pid, std::move(observer)).first;
        }
        seams_.read([observer = found->second, element = live->element(), back = seams_.backOnMain]() mutable {
            for (std::string_view name : ShadeWatching::notifications) observer->add(element, name);
            letGoOnMain(back, std::move(observer));
        });
    }

    void stopWatching(const EntryPtr& entry) {
        MainThread::assertOn();
        const auto* live = dynamic_cast<const LiveShadeWindow*>(entry->window.get());
        auto found = watchers_.find(entry->pid);
        if (!live || found == watchers_.end()) return;
        seams_.read([observer = found->second, element = live->element(), back = seams_.backOnMain]() mutable {
            for (std::string_view name : ShadeWatching::notifications) observer->remove(element, name);
            letGoOnMain(back, std::move(observer));
        });
        for (const EntryPtr& other : host_.entries())
            if (other != entry && other->pid == entry->pid) return;
        watchers_.erase(found);
    }

    // What an observer heard, on the main thread.
    void heard(std::string_view name, const AXUIElement& element) {
        MainThread::assertOn();
        const LiveShadeWindow window(element);
        EntryPtr entry;
        for (const EntryPtr& e : host_.entries())
            if (e->window && e->window->isSame(window)) {
                entry = e;
                break;
            }
        if (!entry) return;
        if (name == AXNotification::destroyed) {
            if (entry->inDock && isStillInDock(*entry)) return;
            gone(entry);
            host_.saveParked();
            return;
        }
        check({entry});
    }

    // Reads the windows now (but those held back or already being read).
    void check(const std::vector<EntryPtr>& entries) {
        MainThread::assertOn();
        const Date now = seams_.now();
        std::vector<ShadeWatching::Asked<Id>> asked;
        for (const EntryPtr& e : entries) {
            if (e->skipUntil > now || reading_.contains(e->id)) continue;
            asked.push_back({e->id, e->window, e->pid, e->appLaunchTime});
            reading_.insert(e->id);
        }
        if (asked.empty()) return;
        seams_.read([desk = seams_.desk, asked = std::move(asked), back = seams_.backOnMain, self = self_.weak()] {
            auto readings = ShadeWatching::readAsked(*desk, asked);
            back([self, readings = std::move(readings)] {
                if (auto* watch = self.lock()) watch->tookReadings(readings);
            });
        });
    }

    void tookReadings(const std::vector<std::pair<Id, ShadedWindows::Reading>>& readings) {
        MainThread::assertOn();
        bool changed = false;
        for (const auto& [id, reading] : readings) {
            reading_.erase(id);
            if (EntryPtr entry = find(id)) changed = act(entry, reading) || changed;
        }
        if (changed) host_.saveParked();
    }

    // Carries out the verdict on one reading; whether the record changed.
    bool act(const EntryPtr& entry, const ShadedWindows::Reading& reading) {
        if (entry->life.isHiding()) return false;
        const std::vector<Rect> displays = seams_.displays();
        const auto isHidden = [displays](const Rect& frame) { return OffScreen::isOutOfSight(frame, displays); };
        const Date now = seams_.now();
        if (entry->inDock) return actInDock(entry, reading);

        const ShadedWindows::Shaded shaded{entry->parkedPosition, entry->size, entry->reparkAttempts,
                                           host_.stripTitle(*entry), entry->appName};
        const auto verdict = ShadedWindows::judge(reading, shaded, entry->reportedUnreachable,
                                                  !(now > ignoreMovesUntil), isHidden);
        using Kind = ShadedWindows::Verdict::Kind;
        if (verdict.kind != Kind::unreachable) entry->reportedUnreachable = false;
        switch (verdict.kind) {
        case Kind::unreachable:
            entry->skipUntil = now.adding(ShadeWatching::silence);
            entry->reportedUnreachable = true;
            if (verdict.firstTime)
                seams_.say(LogMessage(entry->appName, " is not responding; keeping its shaded window's strip"));
            return false;
        case Kind::keepParked: {
            std::optional<Point> spot;
            if (verdict.push) {
                entry->reparkAttempts += 1;
                spot = OffScreen::spot(entry->size, host_.stripCorner(*entry), displays, OffScreen::fennicShowing);
            }
            // The record changes once the move is read back, and is saved then.
            moveAndRecord(entry, spot, verdict.at);
            return false;
        }
        case Kind::cameBack:
            seams_.say(LogMessage(ShadeWatching::cameBackLine(entry->appName, verdict.at, now.since(entry->shadedAt),
                                                              entry->originalPosition)));
            host_.drop(entry);
            return true;
        case Kind::stays:
            if (verdict.title) host_.setStripTitle(*entry, *verdict.title);
            return false;
        case Kind::gone:
            gone(entry);
            return true;
        case Kind::putBackMinimized: {
            const Rect main = displays.empty() ? Rect() : displays.front();
            const Point target = ShadedWindows::visibleTarget(host_.stripCorner(*entry), entry->size, main, isHidden);
            reading_.insert(entry->id);
            seams_.read([window = entry->window, target, size = entry->size, displays, back = seams_.backOnMain,
                         id = entry->id, self = self_.weak()] {
                const bool arrived = window->moveChecked(target, size, displays);
                back([self, id, arrived] {
                    auto* watch = self.lock();
                    if (!watch) return;
                    watch->reading_.erase(id);
                    EntryPtr e = watch->find(id);
                    if (!e || !arrived) return;  // the next pass judges again
                    watch->host_.drop(e);
                    watch->host_.saveParked();
                });
            });
            // Saved once it has arrived.
            return false;
        }
        }
        return false;
    }

    // The window of an entry in the Dock reads as gone; whether it is still there all the same.
    bool isStillInDock(Entry& entry) {
        const bool numberKnown = entry.windowID.has_value();
        const bool serverHasIt = numberKnown && seams_.desk->windowServerHas(*entry.windowID);
        const bool running = seams_.desk->isRunning(entry.pid, entry.appLaunchTime);
        if (ShadedWindows::isGoneFromDock(numberKnown, serverHasIt, running)) return false;
        if (!entry.saidElementRemade) {
            entry.saidElementRemade = true;
            seams_.say(LogMessage(entry.appName,
                                  "'s shaded window in the Dock reads as gone, but the window is still there (its app "
                                  "made its element anew): its strip is kept"));
        }
        return true;
    }

    void displaysChanged() {
        MainThread::assertOn();
        ignoreMovesUntil = seams_.now().adding(ShadeWatching::movesIgnored);
        seams_.after(ShadeWatching::reparkDelay, [self = self_.weak()] {
            if (auto* watch = self.lock()) watch->reparkAfterDisplays();
        });
    }

    void reparkAfterDisplays() {
        MainThread::assertOn();
        struct Reparked {
            Id id;
            std::shared_ptr<ShadeWindow> window;
            std::int32_t pid;
            Point spot;
        };
        const std::vector<Rect> displays = seams_.displays();
        std::vector<Reparked> moves;
        for (const EntryPtr& e : host_.entries()) {
            const bool held = e->windowID && heldByBoards_.holds(*e->windowID);
            host_.keepOnAScreen(*e, held);
            if (!e->inDock && e->life.isAtRest())
                moves.push_back({e->id, e->window, e->pid,
                                 OffScreen::spot(e->size, host_.stripCorner(*e), displays, OffScreen::fennicShowing)});
        }
        if (moves.empty()) {
            host_.saveParked();
            return;
        }
        seams_.read([moves = std::move(moves), back = seams_.backOnMain, self = self_.weak()] {
            std::vector<std::pair<Id, std::optional<Point>>> readBack;
            for (const Reparked& m : moves) {
                m.window->move(m.spot);
                readBack.emplace_back(m.id, m.window->readPosition().position);
            }
            back([self, readBack = std::move(readBack)] {
                auto* watch = self.lock();
                if (!watch) return;
                const std::vector<Rect> now = watch->seams_.displays();
                const auto isHidden = [now](const Rect& frame) { return OffScreen::isOutOfSight(frame, now); };
                for (const auto& [id, at] : readBack) {
                    EntryPtr e = watch->find(id);
                    if (!e || e->inDock || !e->life.isAtRest()) continue;
                    if (auto parked = ShadedWindows::parkedAfterDisplays(at, e->size, isHidden)) e->parkedPosition = *parked;
                }
                watch->host_.saveParked();
            });
        });
    }

private:
    // An observer reads its events on the main loop, and goes only there.
    static void letGoOnMain(const std::function<void(ShadeWatching::Work)>& back,
                            std::shared_ptr<ShadeWatching::AppObserver> observer) {
        back([observer = std::move(observer)] {});
    }

    EntryPtr find(const Id& id) const {
        for (const EntryPtr& e : host_.entries())
            if (e->id == id) return e;
        return nullptr;
    }

    void gone(const EntryPtr& entry) {
        orphans_.windowClosed(host_.recordOf(*entry), entry->appName, entry->appLaunchTime, entry->life.isUnshading());
        host_.drop(entry);
    }

    // Moves the window to the spot (when there is one) and keeps where it was read back, or `seen`.
    void moveAndRecord(const EntryPtr& entry, std::optional<Point> spot, Point seen) {
        reading_.insert(entry->id);
        seams_.read([window = entry->window, spot, seen, back = seams_.backOnMain, id = entry->id, self = self_.weak()] {
            if (spot) window->move(*spot);
            const Point at = window->readPosition().position.value_or(seen);
            back([self, id, at] {
                auto* watch = self.lock();
                if (!watch) return;
                watch->reading_.erase(id);
                if (EntryPtr e = watch->find(id)) e->parkedPosition = at;
                watch->host_.saveParked();
            });
        });
    }

    bool actInDock(const EntryPtr& entry, const ShadedWindows::Reading& reading) {
        using Kind = ShadedWindows::DockVerdict::Kind;
        const auto verdict =
            ShadedWindows::judgeInDock(reading, entry->life.isUnshading(), host_.stripTitle(*entry), entry->appName);
        switch (verdict.kind) {
        case Kind::stays:
            if (verdict.title) host_.setStripTitle(*entry, *verdict.title);
            return false;
        case Kind::leave:
            return false;
        case Kind::readsAsGone:
            if (isStillInDock(*entry)) return false;
            gone(entry);
            return true;
        case Kind::unreachable:
            entry->skipUntil = seams_.now().adding(ShadeWatching::silence);
            return false;
        case Kind::cameOut:
            seams_.say(LogMessage("window of ", entry->appName,
                                  " was brought out of the Dock by something else; putting it back where its strip is"));
            host_.unshadeQuietly(entry);
            return false;
        }
        return false;
    }

    ShadeWatching::Seams seams_;
    Host host_;
    Orphans& orphans_;
    const HeldByBoards& heldByBoards_;
    std::set<Id> reading_;
    std::map<std::int32_t, std::shared_ptr<ShadeWatching::AppObserver>> watchers_;
    WeakSelf<ShadeWatch> self_{this};
};

}  // namespace ulv
