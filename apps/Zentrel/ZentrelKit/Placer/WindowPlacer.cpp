// The placer's queue runs every look and every X request of the placing; the main thread only starts,
// stops and hears the outcome. A placer let go of on its own queue hands the queue to the main thread
// to be joined there, since a thread cannot join itself.
#include "ZentrelKit/Placer/WindowPlacer.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainThread.h"
#include "ZentrelCore/Box/Box.h"
#include "ZentrelCore/Notice/BoxFailure.h"
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Menus/AppMenus.h"

#include <chrono>
#include <map>

namespace ulv::zentrel {

namespace {

double uptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<Rect> frameOf(const AXUIElement& window) {
    const auto position = AXWindows::position(window);
    const auto size = AXWindows::size(window);
    if (!position || !size) return std::nullopt;
    return Rect(*position, *size);
}

// Every placer from its start until it stops looking at its window, held by the main thread, so that
// it is let go there, where its queue can be joined, or at the program's end: its outcome may be told
// before its looks end, and then nobody else holds it.
struct Held {
    std::map<WindowPlacer*, std::shared_ptr<WindowPlacer>> placers;
    // At the program's end, no look under way may be left holding a placer on its own queue.
    ~Held() {
        for (auto& [raw, placer] : placers) placer->endLooks();
    }
};

std::map<WindowPlacer*, std::shared_ptr<WindowPlacer>>& placers() {
    static Held held;
    return held.placers;
}

void letGo(const std::weak_ptr<WindowPlacer>& weak) {
    MainQueue::post([weak] {
        if (auto placer = weak.lock()) placers().erase(placer.get());
    });
}

AXUIElement timed(AXUIElement element) {
    element.setMessagingTimeout(static_cast<float>(AppWindows::patience));
    return element;
}

}  // namespace

std::shared_ptr<WindowPlacer> WindowPlacer::make(RunningApp app, Rect box, Rect bounds, Target target,
                                                 std::set<std::uint32_t> old, bool launchedHidden,
                                                 bool bringForwardWhenPlaced, std::function<bool()> mayActivate) {
    MainThread::assertOn();
    return std::shared_ptr<WindowPlacer>(new WindowPlacer(std::move(app), box, bounds, std::move(target), std::move(old),
                                                          launchedHidden, bringForwardWhenPlaced, std::move(mayActivate)));
}

WindowPlacer::WindowPlacer(RunningApp app, Rect box, Rect bounds, Target target, std::set<std::uint32_t> old,
                           bool launchedHidden, bool bringForwardWhenPlaced, std::function<bool()> mayActivate)
    : app_(std::move(app)), box_(box), bounds_(bounds), target_(std::move(target)), launchedHidden_(launchedHidden),
      mayActivate_(std::move(mayActivate)), old_(std::move(old)),
      steps_(target_.existing, launchedHidden, bringForwardWhenPlaced),
      queue_(std::make_unique<SerialQueue>("com.quembly.zentrel.placer")) {}

WindowPlacer::~WindowPlacer() {
    toMain_.callOff();
    if (!queue_->isCurrent()) return;  // the queue's own destructor joins it
    queue_->stop();
    auto* queue = queue_.release();
    if (!MainQueue::post([queue] { delete queue; })) {
        // No main loop is left to join it: the thread ends after this job, and its object stays.
    }
}

void WindowPlacer::onQueue(double after, std::function<void(WindowPlacer&)> job) {
    std::weak_ptr<WindowPlacer> weak = weak_from_this();
    queue_->asyncAfter(after, [weak, job = std::move(job)] {
        auto self = weak.lock();
        if (!self) return;
        job(*self);
        // Let go of the placer before the main thread hears the outcome, so that whoever holds it
        // until then lets it go last, on the main thread, where its queue can be joined.
        auto outcome = std::move(self->outcome_);
        self.reset();
        if (outcome) MainQueue::post(std::move(outcome));
    });
}

void WindowPlacer::start(std::function<void(PlacerOutcome)> finished) {
    MainThread::assertOn();
    onQueue(0, [finished = std::move(finished)](WindowPlacer& self) {
        self.finished_ = std::move(finished);
        self.tick();
    });
}

void WindowPlacer::stop() {
    MainThread::assertOn();
    stopped_ = true;
    onQueue(0, [](WindowPlacer& self) {
        if (self.finished_) self.finish(self.steps_.abandon(self));
    });
}

void WindowPlacer::endLooks() {
    stopped_ = true;
    queue_->stop();
}

void WindowPlacer::tick() {
    if (!finished_) return;
    if (auto end = steps_.look(uptime(), *this)) {
        finish(*end);
        if (end->outcome == PlacerOutcome::placed) lookAgain();
        return;
    }
    onQueue(PlacerWait::look, [](WindowPlacer& self) { self.tick(); });
}

void WindowPlacer::lookAgain() {
    std::weak_ptr<WindowPlacer> weak = weak_from_this();
    queue_->asyncAfter(PlacerWait::look, [weak] {
        {
            auto self = weak.lock();
            if (!self) return;
            if (!self->stopped_ && self->steps_.keep(uptime(), *self)) return self->lookAgain();
        }
        letGo(weak);
    });
}

void WindowPlacer::finish(const PlacerSteps<AXUIElement>::End& end) {
    if (end.note) Log::write(LogMessage(appName(), ": ", *end.note));
    if (!finished_) return;
    auto finished = std::move(*finished_);
    finished_.reset();
    // A placed window is looked at a while longer; any other placing is over with its outcome.
    std::weak_ptr<WindowPlacer> weak = end.outcome == PlacerOutcome::placed ? std::weak_ptr<WindowPlacer>() : weak_from_this();
    outcome_ = [finished = std::move(finished), outcome = end.outcome, weak] {
        finished(outcome);
        letGo(weak);
    };
}

bool WindowPlacer::hasQuit() {
    // Only a process the app's identity names counts as the app: the one a launch started may be a
    // launcher that handed it on and ended, or none may have been started here at all.
    const auto copies = AppIdentities::runningAsRead(app_.identity, AppWindows::patience);
    // A look the X server did not answer in time tells nothing: the app is not taken to have quit.
    if (!copies) return false;
    const bool identityRuns = !copies->empty();
    if (identityRuns) seenRunning_ = true;
    return seenRunning_ && !identityRuns && !AppWindows::spawnedRuns(app_);
}

bool WindowPlacer::makesWindows() { return PlacerWait::hasWindowsToMake(true); }

std::string WindowPlacer::appName() { return app_.name && !app_.name->empty() ? *app_.name : "the app"; }

std::optional<AXUIElement> WindowPlacer::focusedWindow() {
    const auto windows = AppWindows::ordinaryHere(app_);
    if (!windows) return std::nullopt;
    const auto mayBeTaken = [&](const AppWindows::Window& w) {
        if (w.facts.states.hidden || w.facts.states.fullScreen) return false;
        if (!target_.existing) return true;
        const auto n = w.facts.number;
        return n != 0 && !target_.existing->contains(n) && !old_.contains(n);
    };
    std::optional<std::uint32_t> active;
    if (auto x = X11::Connection::shared()) active = WindowReader::activeWindow(*x, X11::Deadline::after(AppWindows::patience));
    const AppWindows::Window* chosen = nullptr;
    for (const auto& w : *windows)
        if (active && w.facts.number == *active && mayBeTaken(w)) chosen = &w;
    for (const auto& w : *windows)
        if (!chosen && mayBeTaken(w)) chosen = &w;
    if (!chosen) return std::nullopt;
    front_ = timed(chosen->element);
    return front_;
}

std::optional<Rect> WindowPlacer::frame(const AXUIElement& window) { return frameOf(window); }

std::optional<Rect> WindowPlacer::place(const AXUIElement& window) {
    return EnhancedUI::whileOff(window.pid(), std::nullopt,
                                logEnhancedUI, [&] { return moveIntoBox(window, box_, bounds_, appName()); });
}

std::optional<std::set<std::uint32_t>> WindowPlacer::windowNumbers() {
    const auto windows = AppWindows::of(app_);
    if (!windows) return std::nullopt;
    std::set<std::uint32_t> numbers;
    for (const auto& w : *windows)
        if (w.facts.number != 0) numbers.insert(w.facts.number);
    return numbers;
}

bool WindowPlacer::detachTab() { return AppMenus::moveTabToNewWindow(app_); }

void WindowPlacer::showApp() { activate(true); }
void WindowPlacer::bringForward() { activate(false); }

void WindowPlacer::activate(bool sayWhenNot) {
    bool may = false;
    if (!toMain_.run([&] { may = !mayActivate_ || mayActivate_(); }, AppWindows::patience)) return;
    if (!may) {
        if (sayWhenNot) log(appName() + " is shown without being brought to the front: another box is in use");
        return;
    }
    auto window = front_;
    if (!window) {
        if (auto windows = AppWindows::ordinaryHere(app_); windows && !windows->empty()) window = timed(windows->front().element);
    }
    if (window) AXWindows::raise(*window);
}

void WindowPlacer::log(const std::string& line) { Log::write(LogMessage(line)); }

std::optional<Rect> WindowPlacer::moveIntoBox(const AXUIElement& window, const Rect& box, const Rect& bounds,
                                              const std::string& name) {
    const bool sized = AXWindows::setSize(box.size, window);
    const bool moved = AXWindows::setPosition(box.origin, window);
    if (!sized && !moved) return std::nullopt;
    AXWindows::setSize(box.size, window);
    auto reached = frameOf(window);
    if (!reached) return std::nullopt;
    switch (Landings::of(*reached, box)) {
    case Landing::inTheBox:
        Log::write(LogMessage("placed ", name, " at ", describe(*reached)));
        return reached;
    case Landing::keepsItsSize: {
        const Point origin = Box::origin(reached->size, box, bounds);
        if (AXWindows::setPosition(origin, window))
            if (auto again = frameOf(window)) reached = again;
        Log::write(LogMessage(name, " would not take the box's size ", describe(box), "; it is at ", describe(*reached)));
        return reached;
    }
    case Landing::notInPlace:
        if (AXWindows::setPosition(box.origin, window))
            if (auto again = frameOf(window)) reached = again;
        if (Landings::of(*reached, box) == Landing::inTheBox) {
            Log::write(LogMessage("placed ", name, " at ", describe(*reached), ", asked twice to move"));
            return reached;
        }
        Log::write(LogMessage(name, " took the box's size and not its place ", describe(box), "; it is at ", describe(*reached)));
        return std::nullopt;
    }
    return std::nullopt;
}

void WindowPlacer::logEnhancedUI(EnhancedUI::Said said) {
    switch (said) {
    case EnhancedUI::Said::switchedOff:
        Log::write(LogMessage("its app's enhanced user interface is switched off while the window is placed"));
        return;
    case EnhancedUI::Said::couldNotSwitchOff:
        Log::write(LogMessage("its app's enhanced user interface could not be switched off; the window is placed all the same"));
        return;
    case EnhancedUI::Said::onAgain: Log::write(LogMessage("its app's enhanced user interface is on again")); return;
    case EnhancedUI::Said::leftOff:
        Log::write(LogMessage("its app's enhanced user interface could not be switched on again: it is left off, until the "
                              "app or an assistive tool sets it"));
        return;
    }
}

std::function<void()> placeLive(const LaunchFlow::Placing& placing, std::function<void(PlacerOutcome)> done) {
    if (!placing.app.real) {
        done(PlacerOutcome::other);
        return [] {};
    }
    auto placer = WindowPlacer::make(*placing.app.real, placing.box, placing.bounds, placing.target, placing.old,
                                     placing.launchedHidden, placing.bringForwardWhenPlaced, placing.mayActivate);
    placers()[placer.get()] = placer;
    placer->start(std::move(done));
    return [placer] { placer->stop(); };
}

}  // namespace ulv::zentrel
