// What Ostravel costs the machine, as whole processes on a private desktop: its CPU time while the
// pointer moves at 500 events a second for 5 s, beside a bare listener that only reads the same raw
// motion (XInput2 on the root, as Ostravel selects it) in the same run; and its wake-ups over 10 s at
// rest after the ring has faded, beside Pellinor's, which shares the same life with no feature of
// its own. Both apps and the listener run throughout, so that each figure is taken while the others
// see the same pointer.
//
// CPU time is the scheduler's time on a processor of every thread (/proc/<pid>/task/*/schedstat, in
// nanoseconds); wake-ups are the voluntary and involuntary context switches of every thread in
// /proc/<pid>/task/*/status. The
// figures go through Google Benchmark's manual time so that scripts/bench sets them beside their
// peers: CPU seconds as seconds, and each wake-up as one millisecond (the "ms" printed is a count).
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int eventsPerSecond = 500;
constexpr auto movingFor = std::chrono::seconds(5);
constexpr auto restingFor = std::chrono::seconds(10);
// The ring fades 2.5 s after the pointer rests and takes 0.4 s doing it; a little more, so that the
// count starts once nothing of it is left.
constexpr auto fadeDone = std::chrono::milliseconds(3500);

pid_t ostravel = 0;
pid_t pellinor = 0;
pid_t listener = 0;
xcb_connection_t* pointer = nullptr;

// A figure of every thread of the process, by thread: threads come and go (a pool lets an idle one
// end), so a figure grows by what each thread there at the end gained since the start, a thread
// born since counting from nothing; one that ended took nothing worth counting with it.
using PerTask = std::map<std::string, double>;

std::optional<PerTask> perTask(pid_t pid, const std::function<std::optional<double>(const fs::path&)>& read) {
    std::error_code error;
    fs::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return std::nullopt;
    PerTask figures;
    for (const auto& task : tasks)
        if (const auto figure = read(task.path())) figures[task.path().filename().string()] = *figure;
    // A process gone, or a kernel that keeps no such figure.
    if (figures.empty()) return std::nullopt;
    return figures;
}

double grown(const PerTask& before, const PerTask& after) {
    double total = 0;
    for (const auto& [task, figure] : after) {
        const auto was = before.find(task);
        total += figure - (was == before.end() ? 0 : was->second);
    }
    return total;
}

// Time on a processor, in seconds: the scheduler's own count in nanoseconds (the first field of
// schedstat), as clock ticks are too coarse for a listener's few milliseconds.
std::optional<PerTask> cpuSeconds(pid_t pid) {
    return perTask(pid, [](const fs::path& task) -> std::optional<double> {
        std::ifstream in(task / "schedstat");
        unsigned long long nanoseconds = 0;
        if (!(in >> nanoseconds)) return std::nullopt;
        return double(nanoseconds) / 1e9;
    });
}

// Voluntary and involuntary context switches.
std::optional<PerTask> wakeups(pid_t pid) {
    return perTask(pid, [](const fs::path& task) -> std::optional<double> {
        std::ifstream in(task / "status");
        std::string line;
        double total = 0;
        while (std::getline(in, line))
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += double(std::stoll(line.substr(line.find(':') + 1)));
        return total;
    });
}

// Relative moves, as a mouse makes them: an absolute one is a warp that no device reports as raw
// motion. Round a small square, so that the pointer stays where it started.
void movePointer(std::chrono::nanoseconds lasting) {
    constexpr int step[4][2] = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}};
    const auto interval = std::chrono::nanoseconds(std::chrono::seconds(1)) / eventsPerSecond;
    const auto count = lasting / interval;
    const auto started = Clock::now();
    for (long i = 0; i < count; ++i) {
        std::this_thread::sleep_until(started + i * interval);
        const auto& s = step[(i / 8) % 4];
        xcb_test_fake_input(pointer, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, std::int16_t(s[0]),
                            std::int16_t(s[1]), 0);
        xcb_flush(pointer);
    }
    std::free(xcb_get_input_focus_reply(pointer, xcb_get_input_focus(pointer), nullptr));
}

void cpuWhileMoving(benchmark::State& state, pid_t pid) {
    for (auto _ : state) {
        const auto before = cpuSeconds(pid);
        movePointer(movingFor);
        // The last events are read once the server has sent them; a moment lets the readers catch up.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto after = cpuSeconds(pid);
        if (!before || !after) return state.SkipWithError("the process is gone, or its threads cannot be read");
        state.SetIterationTime(grown(*before, *after));
    }
}

void wakeupsAtRest(benchmark::State& state, pid_t pid) {
    for (auto _ : state) {
        // A short move shows the ring; the count starts after it has faded.
        movePointer(std::chrono::milliseconds(200));
        std::this_thread::sleep_for(fadeDone);
        const auto before = wakeups(pid);
        std::this_thread::sleep_for(restingFor);
        const auto after = wakeups(pid);
        if (!before || !after) return state.SkipWithError("the process is gone, or its threads cannot be read");
        state.SetIterationTime(grown(*before, *after) / 1000);
        state.counters["wakeups"] = grown(*before, *after);
    }
}

void movingPointer(benchmark::State& state) { cpuWhileMoving(state, ostravel); }
void movingPointer_peer_bareListener(benchmark::State& state) { cpuWhileMoving(state, listener); }
void atRest(benchmark::State& state) { wakeupsAtRest(state, ostravel); }
void atRest_peer_Pellinor(benchmark::State& state) { wakeupsAtRest(state, pellinor); }

void moving(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
}
void resting(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
}

BENCHMARK(movingPointer_peer_bareListener)->Apply(moving);
BENCHMARK(movingPointer)->Apply(moving);
BENCHMARK(atRest_peer_Pellinor)->Apply(resting);
BENCHMARK(atRest)->Apply(resting);

// The peer: raw motion selected on the root for every master device, read and dropped.
int listen() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    if (!version) return 1;
    std::free(version);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    xcb_input_xi_select_events(c, root, 1, &mask.head);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    xcb_disconnect(c);
    return 0;
}

pid_t start(const std::string& program, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return pid;
}

// An app has started once it has written its launch line.
bool launched(const fs::path& log) {
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < limit) {
        std::ifstream in(log);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (text.find("launched: ") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare-listener") return listen();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::puts("PivveryKit_pointerApp: skipped, no X display ($DISPLAY is unset); run it under scripts/with-desktop");
        return 0;
    }
    for (const char* bundle : {ULV_OSTRAVEL_BUNDLE, ULV_PELLINOR_BUNDLE})
        if (!fs::exists(bundle)) {
            std::printf("PivveryKit_pointerApp: skipped, %s is not built\n", bundle);
            return 0;
        }

    // The apps keep their settings, logs and state in a home of the benchmark's own, so that they
    // start from the defaults and write nothing into the user's folders.
    const fs::path home = fs::temp_directory_path() / ("pointer-app-bench-" + std::to_string(::getpid()));
    for (const char* name : {"home", "config", "state", "data", "cache", "run"}) fs::create_directories(home / name);
    fs::permissions(home / "run", fs::perms::owner_all);
    ::setenv("HOME", (home / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);

    pointer = xcb_connect(nullptr, nullptr);
    int status = 0;
    if (xcb_connection_has_error(pointer)) {
        std::puts("PivveryKit_pointerApp: no connection to the display");
        status = 1;
    } else {
        ostravel = start(std::string(ULV_OSTRAVEL_BUNDLE) + "/Contents/MacOS/Pivvery");
        pellinor = start(std::string(ULV_PELLINOR_BUNDLE) + "/Contents/MacOS/Halvane");
        listener = start(fs::read_symlink("/proc/self/exe").string(), {"--bare-listener"});
        const fs::path logs = home / "state" / "Ulvastra" / "Logs";
        if (ostravel <= 0 || pellinor <= 0 || listener <= 0 || !launched(logs / "Pivvery.log") ||
            !launched(logs / "Halvane.log")) {
            std::puts("PivveryKit_pointerApp: the apps or the listener did not start");
            status = 1;
        } else {
            // What each does once at its start (the status item, the overlays) is over before the first figure.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::vector<char*> args(argv, argv + argc);
            char interleaved[] = "--benchmark_enable_random_interleaving=true";
            args.insert(args.begin() + 1, interleaved);
            int count = int(args.size());
            benchmark::Initialize(&count, args.data());
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        end(ostravel);
        end(pellinor);
        end(listener);
    }
    xcb_disconnect(pointer);
    fs::remove_all(home);
    return status;
}
