// The launcher's time on the main thread where a person waits on it: opening the launcher over a box,
// and Return on an app that runs (a terminal) and on one that does not, up to where the flow hands its
// questions to other threads. The desktop is a heavy one: 3,000 installed desktop entries, 800 more
// processes in /proc, and 40 windows besides the terminal's. Each figure is measured beside a frame
// at 60 Hz, the most the main thread may be away before a person sees it stall.
#include "ZentrelKit/Catalogue/AppIndex.h"
#include "ZentrelKit/Flow/LaunchFlow.h"
#include "ZentrelKit/Launcher/Launcher.h"

#include "Platform/Apps/ProgramOf.h"
#include "DesktopBench.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace ulv;
using namespace ulv::zentrel;

constexpr int entryCount = 3000;
constexpr int processCount = 800;
constexpr int windowCount = 40;
constexpr double frame = 1.0 / 60;
const Rect box(300, 200, 640, 420);
const Rect bounds(0, 0, 1920, 1080);
const char* const terminalClass = "ULVMainThreadBench";

std::string applications;  // the benchmark's own entries
std::vector<pid_t> spawned;

std::string entryPath(const std::string& id) { return applications + "/" + id; }

pid_t spawn(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 0;
    spawned.push_back(pid);
    return pid;
}

// Runs the main loop until `done` holds; false after twenty seconds.
bool until(const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::seconds(20);
    QEventLoop loop;
    while (!done()) {
        if (Clock::now() > limit) return false;
        loop.processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void writeEntries() {
    std::filesystem::create_directories(applications);
    for (int i = 0; i < entryCount; ++i) {
        std::ofstream(entryPath("org.example.Bench" + std::to_string(i) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Bench tool " << i << "\nExec=true\nStartupWMClass=BenchTool" << i
            << "\n";
    }
    std::ofstream(entryPath("org.example.BenchTerminal.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Bench terminal\nExec=xterm -class " << terminalClass
        << "\nStartupWMClass=" << terminalClass << "\n";
}

// The flow's seams as they stand on this desktop, but for the work Return hands to other threads:
// it is not done, so that each Return is measured alone.
LaunchFlow::Seams seams() {
    auto s = LaunchFlow::Seams::live();
    s.launcherIsOpen = [] { return true; };
    s.openCount = [] { return 1; };
    s.readWindows = [](const LaunchFlow::App&, LaunchFlow::Seams::WindowsRead) {};
    s.open = [](const std::string&, bool, const Rect&, LaunchFlow::Seams::Opened) {};
    s.askForNewWindow = [](const LaunchFlow::App&, const Rect&, std::function<void(NewWindowRequest)>) {};
    s.place = [](const LaunchFlow::Placing&, std::function<void(PlacerOutcome)>) { return std::function<void()>([] {}); };
    return s;
}

// Return on the app at `url`, from a flow made for it, so that no earlier box holds it.
void returnOn(benchmark::State& state, const std::string& url, bool runs) {
    std::optional<bool> found;
    auto s = seams();
    const auto running = s.running;
    s.running = [&, running](const std::string& id) {
        auto app = running(id);
        found = app.has_value();
        return app;
    };
    for (auto _ : state) {
        found.reset();
        auto flow = LaunchFlow::make(s);
        const auto start = Clock::now();
        flow->launch(url, box, bounds);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (found != runs) return state.SkipWithError(runs ? "the terminal was not found running" : "a stopped app ran");
    }
}

void returnOnARunningApp(benchmark::State& state) {
    returnOn(state, entryPath("org.example.BenchTerminal.desktop"), true);
}
void returnOnAnAppNotRunning(benchmark::State& state) {
    returnOn(state, entryPath("org.example.Bench1234.desktop"), false);
}

void opening(benchmark::State& state) {
    AppIndex index;
    index.rescan();
    if (!until([&] { return index.apps().size() >= std::size_t(entryCount); }))
        return state.SkipWithError("the catalogue was not filled");
    Launcher launcher(index, [] { return false; }, seams());
    for (auto _ : state) {
        const auto start = Clock::now();
        launcher.open(box, bounds);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        launcher.close();
        QCoreApplication::processEvents();
    }
}

void frameAt60Hz(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(frame);
}

void opening_peer(benchmark::State& state) { frameAt60Hz(state); }
void returnOnARunningApp_peer(benchmark::State& state) { frameAt60Hz(state); }
void returnOnAnAppNotRunning_peer(benchmark::State& state) { frameAt60Hz(state); }

BENCHMARK(opening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(opening_peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(returnOnARunningApp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(returnOnARunningApp_peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(returnOnAnAppNotRunning)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(returnOnAnAppNotRunning_peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::hasDisplay(argv[0])) return 0;
    const auto home = std::filesystem::temp_directory_path() / ("launcher-bench-" + std::to_string(::getpid()));
    applications = (home / "applications").string();
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    writeEntries();
    for (int i = 0; i < processCount; ++i) spawn({"sleep", "600"});
    QApplication app(argc, argv);
    auto others = X11::Connection::open(X11::Deadline::after(2));
    if (others) bench::openWindows(*others, windowCount);
    const pid_t terminal = spawn({"xterm", "-class", terminalClass});
    const auto identity = AppIdentity::desktopEntry("org.example.BenchTerminal.desktop");
    if (!until([&] { return !AppIdentities::runningAs(identity).empty(); }))
        std::fprintf(stderr, "%s: the terminal did not show\n", argv[0]);
    (void)terminal;
    // The program makes its table of running apps when it starts, long before the first box: here
    // too, and its first read is done before anything is measured.
    auto running = LaunchFlow::Seams::live();
    running.running("org.example.BenchTerminal.desktop");
    bench::runInterleaved(argc, argv);
    for (pid_t pid : spawned) ::kill(pid, SIGKILL);
    for (pid_t pid : spawned) ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(home);
    return 0;
}
