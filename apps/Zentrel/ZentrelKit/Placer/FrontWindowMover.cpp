// The app in front is the owner of the active window; its window to move is that one when it may be
// moved, else its first ordinary window here that may.
#include "ZentrelKit/Placer/FrontWindowMover.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Placer/WindowPlacer.h"

#include <unistd.h>

namespace ulv::zentrel {

namespace {

SerialQueue& movingQueue() {
    static SerialQueue queue("com.quembly.zentrel.moving");
    return queue;
}

using Failure = FrontWindowMover::Failure;

std::optional<Failure> moveFront(const Rect& box, const Rect& bounds, std::optional<std::uint32_t> front) {
    auto x = X11::Connection::shared();
    const auto deadline = X11::Deadline::after(AppWindows::patience);
    const auto active = front ? front : x ? WindowReader::activeWindow(*x, deadline) : std::nullopt;
    const auto pid = active ? WindowReader::pids(*x, {*active}, deadline).front() : std::nullopt;
    if (!active || !pid) {
        Log::write(LogMessage("a box to move the front window into, and no app in front"));
        return Failure{BoxFailure::noFrontWindow, ""};
    }
    if (*pid == ::getpid()) {
        const std::string own(Suite::name(Suite::App::zentrel));
        Log::write(LogMessage("a box to move the front window into, and ", own, "'s own window is in front"));
        return Failure{BoxFailure::ownWindowInFront, AppInfo::name()};
    }
    const auto identity = AppIdentities::of(*active, *pid, AppWindows::patience);
    if (TestHook::isTestBuild() && (!identity || !identity->value.starts_with("com.quembly.livetests."))) {
        Log::write(LogMessage("a box to move the front window into, and the app in front is not one of the tests' own"));
        return Failure{BoxFailure::noFrontWindow, ""};
    }
    RunningApp app{identity.value_or(AppIdentity::executable(WindowReader::commandOf(*pid))), std::nullopt, std::nullopt,
                   std::nullopt, *pid, std::nullopt};
    std::string name(BoxNoticeText::unnamed);
    if (identity && identity->kind == AppIdentity::Kind::desktopEntry)
        if (auto entry = DesktopEntries::byID(identity->value)) name = entry->name;

    // Windows on another desktop are not here, so they never qualify.
    const auto windows = AppWindows::ordinaryHere(app);
    if (!windows) {
        Log::write(LogMessage(name, " did not answer when asked for its window in front"));
        return Failure{BoxFailure::frontNotAnswering, name};
    }
    const auto qualifies = [](const AppWindows::Window& w) { return !w.facts.states.hidden && !w.facts.states.fullScreen; };
    const AppWindows::Window* chosen = nullptr;
    for (const auto& w : *windows)
        if (w.facts.number == *active && qualifies(w)) chosen = &w;
    for (const auto& w : *windows)
        if (!chosen && qualifies(w)) chosen = &w;
    if (!chosen) {
        Log::write(LogMessage(name, " has no window in front that can be moved into the box"));
        return Failure{BoxFailure::noFrontWindow, name};
    }
    AXUIElement window = chosen->element;
    window.setMessagingTimeout(static_cast<float>(AppWindows::patience));
    const auto reached = EnhancedUI::whileOff(window.pid(), std::nullopt, WindowPlacer::logEnhancedUI,
                                              [&] { return WindowPlacer::moveIntoBox(window, box, bounds, name); });
    if (!reached) {
        Log::write(LogMessage(name, "'s window in front could not be moved into the box"));
        return Failure{BoxFailure::wouldNotMove, name};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> FrontWindowMover::activeWindow() {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    return WindowReader::activeWindow(*x, X11::Deadline::after(AppWindows::patience));
}

void FrontWindowMover::move(const Rect& box, const Rect& bounds, std::function<void(std::optional<Failure>)> done,
                            std::optional<std::uint32_t> front) {
    MainThread::assertOn();
    movingQueue().async([box, bounds, front, done = std::move(done)]() mutable {
        auto failure = moveFront(box, bounds, front);
        MainQueue::post([done = std::move(done), failure] { done(failure); });
    });
}

}  // namespace ulv::zentrel
