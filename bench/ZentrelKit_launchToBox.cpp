// Opening an app into a box: from the launch flow's start (Return in the launcher) until the app's
// first window first maps, inside the box, beside the same app spawned bare until its first window
// first maps wherever the window manager puts it, in the same run. The app is xterm, through a desktop
// entry in a data folder of the benchmark's own; it is ended between iterations, outside the time
// measured. The maps are read from the root's events in the order the server sent them.
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Flow/LaunchFlow.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "Platform/Apps/ProgramOf.h"
#include "DesktopBench.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace ulv;
using namespace ulv::zentrel;

const Rect box(300, 200, 640, 420);
const Rect bounds(0, 0, 1920, 1080);
const char* const wmClass = "ULVBoxBench";
std::string entryPath;
constexpr double cell = 24;  // points: more than one of xterm's character cells

RunningApp bench() {
    return RunningApp{AppIdentity::desktopEntry("org.example.BoxBench.desktop"), std::nullopt, std::nullopt, std::nullopt, 0,
                      "Box bench"};
}

// Runs the main loop until `done` holds, looking again every millisecond; false after ten seconds.
bool until(const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::seconds(10);
    QEventLoop loop;
    while (!done()) {
        if (Clock::now() > limit) return false;
        loop.processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

std::optional<AppWindows::Window> firstWindow() {
    auto windows = AppWindows::of(bench(), 1);
    if (!windows || windows->empty()) return std::nullopt;
    return windows->front();
}

// Ends every copy and waits until its windows are gone.
bool endAll() {
    for (const auto& running : AppIdentities::runningAs(bench().identity)) ::kill(running.pid, SIGTERM);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return until([] { return !firstWindow(); });
}

// The first map of a window manager's frame (a root child a client was put into) since the watch
// began, with the frame it mapped with.
class FirstFrameMap {
public:
    FirstFrameMap() : x_(X11::Connection::open(X11::Deadline::after(2))) {
        if (!x_) return;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
        (void)x_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_->raw()), X11::Deadline::after(2));
    }
    // The frame at the first map, once it came.
    std::optional<Rect> mapped() {
        if (!x_) return std::nullopt;
        while (!first_) {
            auto event = x_->pollEvent();
            if (!event) break;
            hear(*event);
        }
        return first_;
    }

private:
    void hear(const xcb_generic_event_t& event) {
        switch (event.response_type & ~0x80) {
        case XCB_CREATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            standing_[e.window] = Rect(e.x, e.y, e.width + 2.0 * e.border_width, e.height + 2.0 * e.border_width);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (e.event == x_->root())
                standing_[e.window] = Rect(e.x, e.y, e.width + 2.0 * e.border_width, e.height + 2.0 * e.border_width);
            return;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (e.parent != x_->root()) frames_.insert(e.parent);
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (e.event == x_->root() && frames_.contains(e.window) && standing_.contains(e.window)) first_ = standing_[e.window];
            return;
        }
        default: return;
        }
    }

    std::shared_ptr<X11::Connection> x_;
    std::map<std::uint32_t, Rect> standing_;
    std::set<std::uint32_t> frames_;
    std::optional<Rect> first_;
};

bool insideTheBox(const Rect& frame) {
    const auto near = [](double a, double b, double give) { return std::abs(a - b) <= give; };
    return near(frame.minX(), box.minX(), Landings::placeGive + 1) && near(frame.minY(), box.minY(), Landings::placeGive + 1) &&
           near(frame.width(), box.width(), cell) && near(frame.height(), box.height(), cell);
}

void launchToBox(benchmark::State& state) {
    for (auto _ : state) {
        bool placed = false;
        auto seams = LaunchFlow::Seams::live();
        bool open = true;
        seams.launcherIsOpen = [&] { return open; };
        seams.openCount = [] { return 1; };
        seams.closeLauncher = [&] { open = false; };
        seams.placed = [&] { placed = true; };
        std::optional<BoxFailure> failed;
        seams.couldNot = [&](BoxFailure f, const std::string&, const Rect&, bool) { failed = f; };
        auto flow = LaunchFlow::make(std::move(seams), [](const LogMessage&) {});
        FirstFrameMap map;
        std::optional<Rect> first;
        const auto started = Clock::now();
        flow->launch(entryPath, box, bounds);
        const bool done = until([&] { return failed || (first = map.mapped()).has_value(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done || failed) return state.SkipWithError("the window did not map");
        if (!insideTheBox(*first)) return state.SkipWithError("the window first mapped outside the box");
        if (!until([&] { return placed || failed; })) return state.SkipWithError("the placing did not end");
        if (!endAll()) return state.SkipWithError("the app did not end");
    }
}

void launchToBox_peer_bareSpawn(benchmark::State& state) {
    for (auto _ : state) {
        FirstFrameMap map;
        const auto started = Clock::now();
        pid_t pid = 0;
        char xterm[] = "xterm", classFlag[] = "-class", cls[] = "ULVBoxBench";
        char* args[] = {xterm, classFlag, cls, nullptr};
        if (::posix_spawnp(&pid, "xterm", nullptr, nullptr, args, environ) != 0) return state.SkipWithError("no xterm");
        const bool done = until([&] { return map.mapped().has_value(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done) return state.SkipWithError("the window did not map");
        if (!endAll()) return state.SkipWithError("the app did not end");
    }
}

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5)->ReportAggregatesOnly();
}

BENCHMARK(launchToBox_peer_bareSpawn)->Apply(measured);
BENCHMARK(launchToBox)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("ZentrelKit_launchToBox")) return 0;
    const auto folder = std::filesystem::temp_directory_path() / ("box-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "applications");
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (folder / "none").c_str(), 1);
    entryPath = (folder / "applications" / "org.example.BoxBench.desktop").string();
    std::ofstream(entryPath) << "[Desktop Entry]\nType=Application\nName=Box bench\nExec=xterm -class " << wmClass
                             << "\nStartupWMClass=" << wmClass << "\n";
    QApplication app(argc, argv);
    ulv::bench::runInterleaved(argc, argv);
    endAll();
    std::filesystem::remove_all(folder);
    return 0;
}
