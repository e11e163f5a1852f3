// Opening an app into a box: from the launch flow's start until the app's first window lands in the
// box, beside the floor of the same app spawned bare and its first window moved once into the box by
// the window manager, in the same run. The app is xterm, through a desktop entry in a data folder of
// the benchmark's own; it is ended between iterations, outside the time measured.
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Flow/LaunchFlow.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/WindowRequests.h"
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

bool landed() {
    const auto w = firstWindow();
    if (!w) return false;
    const auto position = AXWindows::position(w->element);
    const auto size = AXWindows::size(w->element);
    if (!position || !size) return false;
    // A terminal sizes itself in whole character cells: it lands at the box's corner, within a cell of its size.
    const auto near = [](double a, double b, double give) { return std::abs(a - b) <= give; };
    return near(position->x, box.minX(), Landings::placeGive) && near(position->y, box.minY(), Landings::placeGive) &&
           near(size->width, box.width(), cell) && near(size->height, box.height(), cell);
}

// Ends every copy and waits until its windows are gone.
bool endAll() {
    for (const auto& running : AppIdentities::runningAs(bench().identity)) ::kill(running.pid, SIGTERM);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return until([] { return !firstWindow(); });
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
        const auto started = Clock::now();
        flow->launch(entryPath, box, bounds);
        const bool done = until([&] { return failed || landed(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done || failed) return state.SkipWithError("the window did not land in the box");
        if (!until([&] { return placed || failed; })) return state.SkipWithError("the placing did not end");
        if (!endAll()) return state.SkipWithError("the app did not end");
    }
}

void launchToBox_peer_bareSpawnAndOneMove(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = Clock::now();
        pid_t pid = 0;
        char xterm[] = "xterm", classFlag[] = "-class", cls[] = "ULVBoxBench";
        char* args[] = {xterm, classFlag, cls, nullptr};
        if (::posix_spawnp(&pid, "xterm", nullptr, nullptr, args, environ) != 0) return state.SkipWithError("no xterm");
        std::optional<AppWindows::Window> window;
        bool done = until([&] { return (window = firstWindow()).has_value(); });
        if (done) {
            WindowRequests::moveResize(window->facts.number, ScreenPoint{box.minX(), box.minY()},
                                       ScreenSize{box.width(), box.height()}, X11::Deadline::after(2));
            done = until(landed);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!done) return state.SkipWithError("the window did not land in the box");
        if (!endAll()) return state.SkipWithError("the app did not end");
    }
}

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5)->ReportAggregatesOnly();
}

BENCHMARK(launchToBox_peer_bareSpawnAndOneMove)->Apply(measured);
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
