// Rolling a window up: accepted once, looked at and then probed further on the read queue while its
// title-bar colour is captured and its strip made, or the spare strip taken that waits out of sight;
// the strip placed at the look and shown once the colour is in (awaited for half a second); its
// entry made once the probe is in too, then its app's focus passed on and the window hidden in one
// job on the read queue, and settled on the main thread. Parking where the window manager lets a
// window leave the screen, else minimizing it; where it lets one wait there, the next strip is
// readied after each roll-up.
#include "ShadingKit/Engine/Shader.h"
#include "ShadingKit/Watch/ShadeWatch.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Processes/Processes.h"
#include "ShadingCore/Record/Recovery.h"
#include "ShadingCore/Strip/StripTitle.h"
#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Access/ShadeDesk.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace ulv {

// What the probe found.
struct Shader::Probed {
    bool shadeable = false;
    bool spareAway = false;  // the spare taken waits on another desktop
    std::int32_t pid = 0;
    std::optional<std::uint32_t> own;       // the window's own number
    std::optional<std::uint32_t> capture;   // the number its colour is captured by
    std::optional<std::string> program;     // its program's identity, as the record keeps it
    // Read once here for all that follows: the click's window does not move while it is rolled up.
    Point position;
    Size size;
    std::optional<std::string> title;
    // The app's other windows that could take its focus when this one goes, in the app's own
    // order, with their frames: standard, not minimized, readable.
    std::vector<std::pair<std::shared_ptr<ShadeWindow>, Rect>> others;
    std::optional<ShadeDesk::AppFacts> app;  // none when its process is not found
};

// A capture of a window's title-bar colour on its way, and who waits for it.
struct Shader::ColourWait {
    std::uint32_t window = 0;
    std::optional<std::optional<QColor>> arrived;  // in before anyone waited
    std::function<void(std::optional<QColor>)> then;
};

// A roll-up on its way through its steps on the main thread: the look, the colour, then the rest
// of the probe, which may come before the colour.
struct Shader::Rolling {
    std::shared_ptr<ShadeWindow> window;
    bool quiet = false;
    std::shared_ptr<ColourWait> colour;
    std::optional<std::optional<QColor>> tint;  // once the colour is in or no longer waited for
    std::vector<Rect> displays;                 // read as the strip was placed
    Rect place;                                 // where the strip stands: the window's corner, its width
    std::optional<Probed> probed;               // all the probe found, once in
    bool ended = false;                         // the window turned out not to be rolled up
};

// What hiding did.
struct Shader::Hidden {
    bool went = false;
    bool dockMode = false;
    HideLook::Parking parking;
};

namespace {

// The Dock is polled this often, this many times, for a window that was asked to minimize.
constexpr auto dockPoll = std::chrono::milliseconds(50);
constexpr int dockPolls = 30;
constexpr double colourPatience = 0.5;
constexpr double frontAgainAfter = 0.2;
constexpr double spareReadiedAfter = 0.05;
constexpr double spareLookedAtAfter = 1.0;
constexpr int sparesInSightAtMost = 3;  // one after the other

// A strip leaves the screen at once; the toolkit lets it go once its events are done.
void disposeStrip(StripPanel* strip) {
    if (!strip) return;
    strip->orderOut();
    if (QCoreApplication::instance()) strip->deleteLater();
    else delete strip;
}

Date now() { return Date::now(); }

// Whether the displays show enough of the rectangle to be seen. A window manager may keep a corner
// of a spare in sight (openbox does); it shows nothing while it waits, shaped to nothing.
bool showsOn(const Rect& frame, const std::vector<Rect>& displays) { return !OffScreen::isOutOfSight(frame, displays); }

constexpr Date distantPast{-63113904000.0};

std::string tintNote(const std::optional<QColor>& colour) {
    if (!colour) return "no tint";
    char text[64];
    std::snprintf(text, sizeof text, "tint rgb(%.0f, %.0f, %.0f)", colour->redF() * 255.0, colour->greenF() * 255.0,
                  colour->blueF() * 255.0);
    return text;
}

// Read on the read queue, first: whether the window may be rolled up, where it stands, its numbers
// and its app, which is all its strip needs to show.
template <class Listed>
void lookAt(const ShadeWindow& window, const ShadeDesk& desk, const Listed& listed, std::int32_t ownPid,
            Shader::Probed& probed) {
    probed.pid = window.pid();
    if (probed.pid == 0) return;
    // Everything the roll-up needs of the window, asked together: the window does not move while
    // it is rolled up, so this stands for all that follows.
    const ShadeWindow::Look look = window.look();
    if (!desk.canShade(window, look, ownPid)) return;
    probed.shadeable = true;
    probed.position = *look.position;
    probed.size = *look.size;
    probed.title = look.title;
    probed.own = window.number();
    probed.capture = probed.own;
    if (!probed.own) {
        // An app that does not tell its window's number: the on-screen window of the same process
        // with the same frame is the one captured.
        for (const ListedWindow& w : listed())
            if (w.layer == 0 && w.pid == probed.pid && Recovery::isSameFrame(w.bounds, probed.position, probed.size)) {
                probed.capture = w.number;
                break;
            }
    }
    if (auto app = Processes::runningApp(probed.pid); app && !app->terminated) probed.app = desk.facts(*app);
}

// Then, while the strip shows: what the entry and the hiding need besides.
void probeRest(const ShadeWindow& window, const ShadeDesk& desk, Shader::Probed& probed) {
    // Every program, a suite app or not, so that its window is waited for when it quits.
    probed.program = desk.programOf(probed.capture, probed.pid);
    // Read now, while the display is quiet, rather than between the strip's showing and the
    // window's hiding; which of them takes the focus is decided when the entry is made.
    if (window.isOwn()) return;
    for (const auto& w : desk.windows(probed.pid)) {
        if (w->isSame(window) || !w->isStandardWindow()) continue;
        const ShadeWindow::Look other = w->look();
        if (other.isMinimized || !other.position || !other.size) continue;
        probed.others.emplace_back(w, Rect(*other.position, *other.size));
    }
}

}  // namespace

void Shader::shadeLive(const AXUIElement& window, bool quiet) { shade(std::make_shared<LiveShadeWindow>(window), quiet); }

bool Shader::isPending(const ShadeWindow& window) const {
    for (const auto& p : pending_)
        if (p->isSame(window)) return true;
    return false;
}

void Shader::leavePending(const ShadeWindow& window) {
    std::erase_if(pending_, [&](const std::shared_ptr<ShadeWindow>& p) { return p->isSame(window); });
    std::erase_if(readyStrips_, [&](const auto& ready) { return ready.first->isSame(window); });
    if (pending_.empty()) allOnItsWay = false;
}

void Shader::shade(std::shared_ptr<ShadeWindow> window, bool quiet) {
    MainThread::assertOn();
    if (!window || isQuitting()) return;
    // A second request for the same window while the first is at work changes nothing.
    if (isPending(*window)) return;
    for (const auto& e : entries_)
        if (e->window->isSame(*window)) return;
    pending_.push_back(window);

    // While the read queue probes the window, its colour is captured (by its own number, which
    // asks nothing of the window) and its strip is made, so that the strip can be placed as soon as
    // the window's look is in and shown as soon as its colour is; the rest of the probe comes in
    // while it shows.
    auto rolling = std::make_shared<Rolling>();
    rolling->window = window;
    rolling->quiet = quiet;
    if (matchTitleBarColour && seams_.mayCapture && seams_.titleBarColour && seams_.mayCapture())
        if (auto number = window->number()) rolling->colour = captureColour(*number);
    auto weak = self_.weak();
    auto desk = seams_.desk;
    auto listed = seams_.listed;
    auto back = seams_.backOnMain;
    const std::int32_t ownPid = ::getpid();
    // The second job reads on from what the first found: the queue runs them in order.
    auto found = std::make_shared<Probed>();
    // A spare found in sight is let go rather than shown where it waits.
    if (spare_) {
        if (showsOn(spare_->frame(), seams_.displays())) checkSpareStrip();
        else sparesInSight_ = 0;
    }
    // A spare made on another desktop than today's waits there.
    std::optional<std::uint32_t> spare;
    if (spare_ && seams_.shownHere) spare = spare_->number();
    auto shownHere = seams_.shownHere;
    seams_.read([=] {
        lookAt(*window, *desk, listed, ownPid, *found);
        if (spare) found->spareAway = !shownHere(*spare);
        back([weak, rolling, looked = *found] {
            if (auto* s = weak.lock()) s->settleLook(rolling, looked);
        });
    });
    seams_.read([=] {
        if (found->shadeable) probeRest(*window, *desk, *found);
        back([weak, rolling, probed = *found] {
            if (auto* s = weak.lock()) s->settleProbe(rolling, probed);
        });
    });
    readyStrips_.emplace_back(window, spare_ ? std::move(spare_)
                                             : Entry::Strip{new StripPanel(std::string(), 0, 0, 0), disposeStrip});
}

std::shared_ptr<Shader::ColourWait> Shader::captureColour(std::uint32_t window) {
    auto wait = std::make_shared<ColourWait>();
    wait->window = window;
    seams_.titleBarColour(window, [wait](std::optional<QColor> colour) {
        if (wait->then) wait->then(colour);
        else wait->arrived = colour;
    });
    return wait;
}

void Shader::settleLook(const std::shared_ptr<Rolling>& rolling, const Probed& looked) {
    MainThread::assertOn();
    const auto& window = rolling->window;
    if (isQuitting() || !looked.shadeable) {
        rolling->ended = true;
        leavePending(*window);
        if (!isQuitting() && !rolling->quiet) seams_.beep();
        return;
    }
    // Placed and made on the screen while the colour is on its way. The displays it is placed on are
    // the ones the window is parked for: read again once the strip shows, they would be asked while
    // the window manager holds the server to take the strip on, and the hiding would wait for it. A
    // change of the displays meanwhile is the watcher's, as for any parked window.
    rolling->displays = seams_.displays();
    rolling->place = Rect(looked.position, looked.size);
    if (looked.spareAway)
        for (auto& ready : readyStrips_)
            if (ready.first->isSame(*window))
                ready.second = Entry::Strip{new StripPanel(std::string(), 0, 0, 0), disposeStrip};
    placeStrip(*window, looked, rolling->displays);
    const bool mayCapture = seams_.mayCapture();
    if (matchTitleBarColour && !mayCapture && onWantsScreenRecording) onWantsScreenRecording();
    if (!matchTitleBarColour || !mayCapture || !looked.capture) return colourIn(rolling, std::nullopt);
    // A window that does not tell its number is captured by the one the look found.
    auto& colour = rolling->colour;
    if (!colour || colour->window != *looked.capture) colour = captureColour(*looked.capture);
    if (colour->arrived) return colourIn(rolling, *colour->arrived);

    // Whichever comes first, the colour or the deadline, goes on; a colour after the deadline
    // still tints the strip.
    auto wentOn = std::make_shared<bool>(false);
    auto weak = self_.weak();
    // The colour's wait holds the roll-up only weakly, as the roll-up holds the wait; the deadline
    // holds it until the colour has come or the deadline has passed.
    colour->then = [weak, on = std::weak_ptr<Rolling>(rolling), window, wentOn](std::optional<QColor> colour) {
        auto* s = weak.lock();
        if (!s) return;
        if (*wentOn) return s->lateTint(window, colour);
        *wentOn = true;
        if (auto rolling = on.lock()) s->colourIn(rolling, colour);
    };
    seams_.after(colourPatience, [weak, rolling, wentOn] {
        auto* s = weak.lock();
        if (!s || *wentOn) return;
        *wentOn = true;
        s->seams_.say("title bar colour was not ready in time; shading untinted for now");
        s->colourIn(rolling, std::nullopt);
    });
}

void Shader::colourIn(const std::shared_ptr<Rolling>& rolling, std::optional<QColor> colour) {
    MainThread::assertOn();
    if (rolling->ended) return;
    if (isQuitting()) {
        rolling->ended = true;
        return leavePending(*rolling->window);
    }
    rolling->tint = colour;
    showStrip(*rolling, colour);
    if (rolling->probed) prepareHiding(rolling->window, *rolling->probed, colour, rolling->displays);
}

void Shader::settleProbe(const std::shared_ptr<Rolling>& rolling, const Probed& probed) {
    MainThread::assertOn();
    if (rolling->ended || !probed.shadeable) return;
    rolling->probed = probed;
    if (rolling->tint) prepareHiding(rolling->window, probed, *rolling->tint, rolling->displays);
}

StripPanel* Shader::readyStrip(const ShadeWindow& window) const {
    for (const auto& ready : readyStrips_)
        if (ready.first->isSame(window) && ready.second) return ready.second.get();
    return nullptr;
}

void Shader::placeStrip(const ShadeWindow& window, const Probed& looked, const std::vector<Rect>& displays) {
    StripPanel* strip = readyStrip(window);
    if (!strip) return;
    strip->setTitle(StripTitle::text(looked.title.value_or(std::string()), looked.app ? looked.app->name : ""));
    // A spare, shown out of sight already, is brought in at the showing: placing it shows it.
    if (strip->isVisible()) return;
    // Placed before it is made on the screen, so that it is made where it shows.
    strip->place(looked.position.x, looked.position.y, looked.size.width, displays);
    strip->makeOnScreen();
}

void Shader::showStrip(const Rolling& rolling, const std::optional<QColor>& colour) {
    StripPanel* strip = readyStrip(*rolling.window);
    if (!strip) return;
    if (colour) strip->tint(*colour);
    if (!seams_.showsStrips) return;
    if (strip->isVisible()) {
        strip->place(rolling.place.origin.x, rolling.place.origin.y, rolling.place.width(), rolling.displays);
        strip->setSeen(true);
    }
    // On screen at once, so that the window manager takes it on while the rest of the probe comes in
    // and the record is written.
    strip->orderFront();
}

void Shader::keepASpareStrip() {
    MainThread::assertOn();
    if (!seams_.keepsASpareStrip || !seams_.showsStrips || !sparesWanted_ || sparesRefused_ || spare_ ||
        isQuitting() || !pending_.empty())
        return;
    const std::vector<Rect> displays = seams_.displays();
    if (displays.empty()) return;
    Entry::Strip made{new StripPanel(std::string(), 0, 0, 0), disposeStrip};
    StripPanel* strip = made.get();
    // Beyond the main display's bottom corner, with not even the sliver a parked window leaves, and
    // shaped to nothing, so that a window manager that brings new windows into sight shows nothing.
    const Rect frame = strip->frame();
    const Point spot = OffScreen::spot(frame.size, displays.front().origin, displays, 0);
    strip->place(spot.x, spot.y, frame.width(), displays);
    if (showsOn(strip->frame(), displays)) return;  // no corner of these displays meets no other
    strip->setSeen(false);
    strip->orderFront();
    // Only now the spare, so that its own first placing is not taken for the window manager's.
    spare_ = std::move(made);
    spareDisplays_ = displays;
    auto weak = self_.weak();
    seams_.after(spareLookedAtAfter, [weak, strip] {
        if (auto* s = weak.lock(); s && s->spare_.get() == strip) s->checkSpareStrip();
    });
}

void Shader::checkSpareStrip() {
    MainThread::assertOn();
    if (!spare_) return;
    const std::vector<Rect> displays = seams_.displays();
    if (displays != spareDisplays_) {
        // The displays changed under it: readied anew beyond the new ones.
        spare_.reset();
        auto weak = self_.weak();
        seams_.after(spareLookedAtAfter, [weak] {
            if (auto* s = weak.lock()) s->keepASpareStrip();
        });
        return;
    }
    if (!showsOn(spare_->frame(), displays)) return;
    // In sight, the strip would show where it waits as it comes in. A window manager may nudge one
    // into a corner now and then; one that brings every new window into sight gets no more.
    spare_.reset();
    if (++sparesInSight_ < sparesInSightAtMost) {
        auto weak = self_.weak();
        seams_.after(spareLookedAtAfter, [weak] {
            if (auto* s = weak.lock()) s->keepASpareStrip();
        });
        return;
    }
    sparesRefused_ = true;
    seams_.say("the window manager shows a strip waiting out of sight; strips are made as windows are rolled up");
}

void Shader::lateTint(const std::shared_ptr<ShadeWindow>& window, const std::optional<QColor>& colour) {
    MainThread::assertOn();
    if (!colour) return;
    for (const auto& e : entries_)
        if (e->window->isSame(*window)) {
            e->strip->tint(*colour);
            e->tintNote = tintNote(colour);
            return;
        }
    if (!isPending(*window)) return;
    lateTints_.emplace_back(window, *colour);
    if (StripPanel* strip = readyStrip(*window)) strip->tint(*colour);
}

void Shader::prepareHiding(const std::shared_ptr<ShadeWindow>& window, const Probed& probed,
                           std::optional<QColor> colour, const std::vector<Rect>& displays) {
    MainThread::assertOn();
    if (isQuitting()) return leavePending(*window);
    if (probed.own) withdrawFromGestures(*probed.own);
    // This app's own windows are only ever parked.
    const bool intoDock = seams_.hidesInDock() && !window->isOwn();
    // What the probe read stands: asking the window again would only add a trip to the read queue
    // and back before the strip can show.
    const Before before{probed.position,
                        OffScreen::spot(probed.size, probed.position, displays, OffScreen::fennicShowing), probed.size,
                        probed.title};
    makeEntry(window, probed, colour, before, intoDock, displays);
}

void Shader::makeEntry(const std::shared_ptr<ShadeWindow>& window, const Probed& probed, std::optional<QColor> colour,
                       const std::optional<Before>& before, bool intoDock, const std::vector<Rect>& displays) {
    MainThread::assertOn();
    // The strip made at the asking, placed at the look and shown since the colour came in.
    Entry::Strip strip{nullptr, disposeStrip};
    for (auto& ready : readyStrips_)
        if (ready.first->isSame(*window) && ready.second) {
            strip = std::move(ready.second);
            break;
        }
    leavePending(*window);
    std::optional<QColor> late;
    std::erase_if(lateTints_, [&](const auto& t) {
        if (!t.first->isSame(*window)) return false;
        late = t.second;  // the newest wins
        return true;
    });
    if (isQuitting() || !strip) return;
    if (!before) {
        seams_.say("a window could not be read as it was to be shaded (its app did not say where it is): not shaded");
        seams_.beep();
        return;
    }
    if (late) colour = late;
    std::shared_ptr<Entry> entry = newEntry(window, probed, colour, *before, intoDock, std::move(strip));
    // The strip is on screen already, so that the window manager takes it on while the record is
    // written; the app's focus is passed on before the window goes, in the hide job ahead of the
    // hiding, so that the app never points at a window out of sight; the record holds the window
    // before it is hidden.
    std::optional<Work> passFocus;
    if (!window->isOwn()) passFocus = passFocusOn(entry, probed, displays);
    saveRecord();

    auto weak = self_.weak();
    auto back = seams_.backOnMain;
    auto desk = seams_.desk;
    auto quitting = quitting_;
    const std::uint64_t id = entry->id;
    // Parked from where the window was read, which the strip now covers.
    const Point position = before->from;
    const Size size = before->size;
    seams_.read([=] {
        if (passFocus) (*passFocus)();
        Hidden hidden;
        hidden.dockMode = intoDock;
        if (quitting->load()) {
            // The quit has put every window back already: this one stays where it is.
            hidden.parking = HideLook::Parking::unmoved();
        } else {
            hidden.parking = window->whileEnhancedUIOff([&] { return desk->park(*window, position, size, displays); });
        }
        using Kind = HideLook::Parking::Kind;
        const bool parked = hidden.parking.kind == Kind::parked;
        if (!intoDock || quitting->load()) {
            hidden.went = parked || hidden.parking.kind == Kind::minimized;
        } else if (hidden.parking.kind == Kind::minimized) {
            hidden.went = true;
        } else {
            bool minimized = window->setMinimized(true);
            if (minimized) {
                for (int i = 0; i < dockPolls && !window->isMinimized(); ++i) std::this_thread::sleep_for(dockPoll);
                minimized = window->isMinimized();
            }
            hidden.went = minimized;
            if (!minimized) {
                (void)window->setMinimized(false);
                if (parked) (void)window->moveChecked(hidden.parking.from, Size{}, displays);
            }
        }
        back([weak, id, hidden] {
            if (auto* s = weak.lock()) s->finishHiding(id, hidden);
        });
    });
    // Watched from behind the hiding on the read queue: its asking would hold the hiding up while
    // the window manager takes the strip on. What the window does meanwhile is judged once it is
    // hidden.
    watch_->startWatching(entry);
}

std::shared_ptr<Shader::Entry> Shader::newEntry(const std::shared_ptr<ShadeWindow>& window, const Probed& probed,
                                                const std::optional<QColor>& colour, const Before& before,
                                                bool intoDock, Entry::Strip strip) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++lastID_;
    entry->window = window;
    entry->pid = probed.pid;
    if (probed.app) {
        entry->appName = probed.app->name;
        entry->appLaunchTime = probed.app->launchTime;
        entry->bundleID = probed.app->bundleID;
    }
    // The program as the probe identified it; the bundle the process runs from where it could not.
    if (probed.program) entry->bundleID = probed.program;
    // Titled, placed and tinted already, a late tint included.
    entry->strip = std::move(strip);
    entry->tintNote = tintNote(colour);
    tellTour("shaded");
    entry->size = before.size;
    entry->originalPosition = before.from;
    entry->parkedPosition = before.spot;
    entry->windowID = probed.own;
    entry->shadedAt = now();
    entry->skipUntil = distantPast;
    entry->inDock = intoDock;

    auto weak = self_.weak();
    std::weak_ptr<Entry> weakEntry = entry;
    entry->strip->onButton = [weak, weakEntry](StripPanel::Button button) {
        auto* s = weak.lock();
        auto e = weakEntry.lock();
        if (s && e) s->buttonPressed(e, button);
    };
    entry->strip->onPressed = [weak, weakEntry] {
        if (auto* s = weak.lock()) {
            s->pressedStrip = weakEntry;
            s->updateMinimizeKey();
        }
    };
    entries_.push_back(entry);
    followApp(entry->pid);
    said_.update(stripsToSay());
    return entry;
}

Shader::Work Shader::passFocusOn(const std::shared_ptr<Entry>& entry, const Probed& probed,
                                 const std::vector<Rect>& displays) {
    // The app's next window in sight becomes its main window, at most one: the first of those the
    // probe found that is not rolled up by now and is in sight on today's displays.
    std::shared_ptr<ShadeWindow> next;
    for (const auto& [w, frame] : probed.others) {
        bool isShaded = false;
        for (const auto& e : entries_) isShaded = isShaded || (e->pid == entry->pid && e->window->isSame(*w));
        if (isShaded || seams_.desk->isOutOfSight(frame, displays)) continue;
        next = w;
        break;
    }
    auto weak = self_.weak();
    auto back = seams_.backOnMain;
    const std::uint64_t id = entry->id;
    auto frontAgain = [weak, id] {
        auto* s = weak.lock();
        if (!s || !s->seams_.showsStrips) return;
        if (auto e = s->find(id)) e->strip->orderFront();
    };
    seams_.after(frontAgainAfter, frontAgain);
    // On the read queue, ahead of the hiding in the same job, so that the app never points at a
    // window out of sight.
    return [next, back, frontAgain] {
        if (next) next->raise();
        back(frontAgain);
    };
}

void Shader::finishHiding(std::uint64_t id, const Hidden& hidden) {
    MainThread::assertOn();
    auto entry = find(id);
    if (!entry || isQuitting()) return;
    const auto life = entry->life.hid(hidden.went);
    using Kind = HideLook::Parking::Kind;
    if (!hidden.went) {
        if (hidden.dockMode)
            seams_.say(LogMessage("window of ", entry->appName, " did not go into the Dock; not shading"));
        else if (hidden.parking.kind == Kind::notHidden)
            seams_.say(LogMessage("window of ", entry->appName, " could not be hidden (ended up at (",
                                  hidden.parking.at.x, ", ", hidden.parking.at.y, ")); not shading"));
        else
            seams_.say(LogMessage("could not move window of ", entry->appName, "; not shading"));
        drop(entry);
        saveRecord();
        seams_.beep();
        return;
    }
    // Where the window manager keeps part of every window on screen, the window was minimized instead.
    if (hidden.parking.kind == Kind::minimized) entry->inDock = true;
    if (hidden.parking.kind == Kind::parked) sparesWanted_ = true;
    entry->parkedPosition = hidden.parking.kind == Kind::parked ? hidden.parking.at : entry->originalPosition;
    const Point from = entry->originalPosition, at = entry->parkedPosition;
    if (entry->inDock)
        seams_.say(LogMessage("shaded window of ", entry->appName, " from (", from.x, ", ", from.y,
                              "), minimized into the Dock from (", at.x, ", ", at.y, "), ", entry->tintNote));
    else
        seams_.say(LogMessage("shaded window of ", entry->appName, " from (", from.x, ", ", from.y, "), parked at (",
                              at.x, ", ", at.y, "), ", entry->tintNote));
    // The parked point read back replaces the computed spot in the record a moment later: the
    // window is already safe in it.
    auto weak = self_.weak();
    seams_.backOnMain([weak] {
        if (auto* s = weak.lock(); s && !s->isQuitting()) s->saveRecord();
    });
    if (life.kind == decltype(life)::Kind::unshade) {
        const UnshadeAsk ask = *life.ask;
        unshade(entry, ask.activate, ask.quiet, ask.after);
    } else {
        // What the window did while it was being hidden is judged now.
        watch_->check({entry});
    }
    // The next strip is readied while this one is looked at, once the window manager is done with
    // this roll-up.
    if (seams_.keepsASpareStrip && !spare_)
        seams_.after(spareReadiedAfter, [weak] {
            if (auto* s = weak.lock()) s->keepASpareStrip();
        });
}

}  // namespace ulv
