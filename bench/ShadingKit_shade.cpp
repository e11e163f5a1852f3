// Rolling a real xterm up: from the call to shade until the window is hidden and its strip is on
// screen where the window stood, tinted, beside the window manager's own shading of the same window
// (_NET_WM_STATE_SHADED) in the same run, until the window manager says the window is shaded, and
// beside its floor: a bare client that maps a new frameless window beside the xterm and asks the
// window manager to minimize the xterm, until the window is mapped and the xterm is hidden. A
// roll-up shows a strip and hides the window, so it cannot cost less than that unless its strip was
// readied before. Each is undone between iterations, outside the time measured, and the window
// manager and the app are let finish the undoing and what follows it first.
#include "ShadingKit/Engine/Shader.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Desktop/FrameRequest.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "ShadingKit/Record/ShadedRecord.h"
#include "DesktopBench.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace ulv;

pid_t xtermPid = 0;
std::uint32_t xtermWindow = 0;
std::unique_ptr<Shader> shader;

// Runs the main loop, waking for its events alone, until `done` holds; false after `seconds`.
bool until(const std::function<bool()>& done, double seconds = 10) {
    const auto limit =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    QEventLoop loop;
    // Woken by the limit even when nothing else comes.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
        if (left.count() <= 0) return false;
        if (!wake.isActive()) wake.start(static_cast<int>(left.count()) + 1);
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The window manager's word on the xterm, heard on a connection of the benchmark's own.
std::shared_ptr<X11::Connection> watcher;

// The strip is on screen once the server has shown it to the toolkit and, in the server's own word,
// it stands where the xterm stood as the roll-up read it: a strip that waited out of sight is
// exposed before it comes in.
bool isShown(const Shader::Entry& entry) {
    const StripPanel& strip = *entry.strip;
    if (!strip.windowHandle() || !strip.windowHandle()->isExposed() || !strip.number()) return false;
    auto at = watcher->reply<xcb_translate_coordinates_reply_t>(
        xcb_translate_coordinates(watcher->raw(), *strip.number(), watcher->root(), 0, 0), X11::Deadline::after(1));
    // The window manager may give even a frameless window a border.
    const Point corner = entry.originalPosition;
    return at && std::abs(at->dst_x - corner.x) <= 2 && std::abs(at->dst_y - corner.y) <= 2;
}

bool xtermHas(X11::Atom state) {
    auto r = watcher->reply<xcb_get_property_reply_t>(
        xcb_get_property(watcher->raw(), 0, xtermWindow, watcher->atom(X11::Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 0, 32),
        X11::Deadline::after(1));
    auto states = X11::cardinals(r.get());
    return std::find(states.begin(), states.end(), watcher->atom(state)) != states.end();
}

// Waits for the xterm's state to change until it has the state or not, as asked, and `also` holds
// (it sees every event); false after ten seconds.
bool untilXterm(X11::Atom state, bool on, const std::function<bool(const xcb_generic_event_t*)>& also = {}) {
    const auto deadline = X11::Deadline::after(10);
    bool stateAsAsked = xtermHas(state) == on;
    bool alsoHolds = !also;
    while (!stateAsAsked || !alsoHolds) {
        auto event = watcher->waitEvent(deadline);
        if (!event) return false;
        if (also && also(event.get())) alsoHolds = true;
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (changed->window == xtermWindow && changed->atom == watcher->atom(X11::Atom::_NET_WM_STATE))
            stateAsAsked = xtermHas(state) == on;
    }
    return true;
}

// Mapped, and so taken on by the window manager, in the server's word.
bool isViewable(const StripPanel* strip) {
    if (!strip || !strip->number()) return false;
    auto a = watcher->reply<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes(watcher->raw(), *strip->number()), X11::Deadline::after(1));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool untilWindowManagerShaded(bool shaded) { return untilXterm(X11::Atom::_NET_WM_STATE_SHADED, shaded); }

// The window manager answers in order: once it has answered a question asked now, it is done with
// what came before (a strip it let go of, a window put back), which is not the next iteration's.
bool untilWindowManagerIdle() { return FrameRequest::forNewWindow(X11::Deadline::after(10)).has_value(); }

void askWindowManagerToShade(bool shaded) {
    auto x = X11::Connection::shared();
    constexpr std::uint32_t asAPagerAsks = 2;
    x->tellWindowManager(xtermWindow, X11::Atom::_NET_WM_STATE,
                         {shaded ? 1u : 0u, x->atom(X11::Atom::_NET_WM_STATE_SHADED), 0, asAPagerAsks, 0});
}

void shade(benchmark::State& state) {
    auto element = AXWindows::element(xtermWindow, xtermPid, 2.0f);
    if (!element) return state.SkipWithError("the xterm has no window");
    int readied = 0;
    for (auto _ : state) {
        if (shader->spareStrip()) ++readied;
        const auto started = Clock::now();
        shader->shadeLive(*element, true);
        const bool done = until([] {
            const auto& entries = shader->entries();
            return !entries.empty() && entries.front()->life.isAtRest() && isShown(*entries.front());
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done) return state.SkipWithError("the window was not rolled up");
        if (shader->entries().front()->tintNote == "no tint") return state.SkipWithError("the strip was not tinted");
        shader->unshade(shader->entries().front(), false, true, std::nullopt);
        if (!until([] { return shader->entries().empty(); })) return state.SkipWithError("the window did not come back");
        // The strip let go of is deleted now, as the app's own loop would delete it: nested event
        // processing never does, and it would go in the next roll-up's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The strip that waits out of sight for the next roll-up is readied after this one, as it
        // would be while a person looks at the strip, and taken on by the window manager.
        if (shader->readiesSpareStrips()) (void)until([] { return isViewable(shader->spareStrip()); }, 2);
        if (!untilWindowManagerIdle()) return state.SkipWithError("the window manager did not answer");
    }
    // How many of the roll-ups found their strip readied.
    state.counters["readied"] = benchmark::Counter(readied, benchmark::Counter::kAvgIterations);
}

void shade_peer_windowManager(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = Clock::now();
        askWindowManagerToShade(true);
        const bool done = untilWindowManagerShaded(true);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done) return state.SkipWithError("the window manager did not shade the window");
        askWindowManagerToShade(false);
        if (!untilWindowManagerShaded(false)) return state.SkipWithError("the window manager did not unshade it");
        if (!untilWindowManagerIdle()) return state.SkipWithError("the window manager did not answer");
    }
}

// The floor's window: where a strip would stand, as wide as the xterm, with no frame of the window
// manager's (the hints the toolkit sets for a frameless window).
xcb_window_t mapStripLikeWindow() {
    xcb_connection_t* c = watcher->raw();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, watcher->root(), 200, 150, 480, 24, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    constexpr std::uint32_t decorationsGiven = 2;
    const std::uint32_t noDecorations[5] = {decorationsGiven, 0, 0, 0, 0};
    if (auto motif = watcher->intern("_MOTIF_WM_HINTS", X11::Deadline::after(1)))
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, *motif, *motif, 32, 5, noDecorations);
    xcb_map_window(c, window);
    return window;
}

void shade_peer_floor(benchmark::State& state) {
    constexpr std::uint32_t iconicState = 3;
    constexpr std::uint32_t asAPagerAsks = 2;
    for (auto _ : state) {
        const auto started = Clock::now();
        const xcb_window_t window = mapStripLikeWindow();
        watcher->tellWindowManager(xtermWindow, X11::Atom::WM_CHANGE_STATE, {iconicState, 0, 0, 0, 0});
        const bool done = untilXterm(X11::Atom::_NET_WM_STATE_HIDDEN, true, [window](const xcb_generic_event_t* e) {
            return (e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                   reinterpret_cast<const xcb_map_notify_event_t*>(e)->window == window;
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        xcb_destroy_window(watcher->raw(), window);
        xcb_flush(watcher->raw());
        if (!done) return state.SkipWithError("the window was not mapped, or the xterm not minimized");
        watcher->tellWindowManager(xtermWindow, X11::Atom::_NET_ACTIVE_WINDOW, {asAPagerAsks, XCB_CURRENT_TIME, 0, 0, 0});
        if (!untilXterm(X11::Atom::_NET_WM_STATE_HIDDEN, false)) return state.SkipWithError("the xterm did not come back");
        if (!untilWindowManagerIdle()) return state.SkipWithError("the window manager did not answer");
    }
}

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(9)->ReportAggregatesOnly();
}

BENCHMARK(shade_peer_windowManager)->Apply(measured);
BENCHMARK(shade_peer_floor)->Apply(measured);
BENCHMARK(shade)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("ShadingKit_shade")) return 0;
    QApplication app(argc, argv);
    char title[] = "-T", name[] = "shade bench", geometry[] = "-geometry", where[] = "80x24+200+150", e[] = "-e",
         sleep[] = "sleep", forever[] = "3600", xterm[] = "xterm";
    char* xtermArgs[] = {xterm, title, name, geometry, where, e, sleep, forever, nullptr};
    if (::posix_spawnp(&xtermPid, "xterm", nullptr, nullptr, xtermArgs, environ) != 0) {
        std::puts("ShadingKit_shade: skipped, xterm could not be started");
        return 0;
    }
    until([] {
        for (const ListedWindow& w : WindowList::onScreen(false))
            if (w.pid == xtermPid) xtermWindow = w.number;
        return xtermWindow != 0;
    });

    watcher = X11::Connection::open(X11::Deadline::after(10));
    if (!watcher) {
        std::puts("ShadingKit_shade: skipped, no connection of its own to the display");
        return 0;
    }
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watcher->raw(), xtermWindow, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_flush(watcher->raw());

    struct Folder : RecordFile {
        std::string path = std::filesystem::temp_directory_path() / ("shade-bench-" + std::to_string(::getpid()));
        std::string folder() const override { return path; }
    };
    auto folder = std::make_shared<Folder>();
    Shader::Seams seams = Shader::Seams::live();
    auto record = std::make_shared<ShadedRecord>(folder, [](const LogMessage&) {});
    record->isRead = true;
    seams.record = record;
    seams.hidesInDock = [] { return false; };
    shader = std::make_unique<Shader>(std::move(seams));

    ulv::bench::runInterleaved(argc, argv);

    shader->bringAllBack(true);
    shader.reset();
    ::kill(xtermPid, SIGTERM);
    ::waitpid(xtermPid, nullptr, 0);
    std::filesystem::remove_all(folder->path);
    watcher.reset();
    return 0;
}
