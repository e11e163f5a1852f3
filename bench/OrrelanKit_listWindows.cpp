// The wheel's listing of an opening with 50 windows on the desktop, beside the floor of the window
// list it stands on, in the same run: the list's own X requests pipelined, the replies only freed.
// The goal is at most 1.5 times the floor.
#include "DesktopBench.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int windowCount = 50;

std::unique_ptr<ulv::orrelan::LiveDesk> desk;
std::unique_ptr<ulv::orrelan::LiveWindows> source;

void listWindows(benchmark::State& state) {
    std::size_t listed = 0;
    for (auto _ : state) {
        auto windows = source->listWindows();
        listed = windows.size();
        benchmark::DoNotOptimize(windows);
    }
    state.counters["windows"] = static_cast<double>(listed);
}

// One read of the window list at its floor.
void listWindows_peer_pipelined(benchmark::State& state) { ulv::bench::pipelinedWindowList(state); }

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.05)->Repetitions(30)->ReportAggregatesOnly();
}

BENCHMARK(listWindows_peer_pipelined)->Apply(measured);
BENCHMARK(listWindows)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("OrrelanKit_listWindows")) return 0;
    // The windows belong to another program, as the windows the wheel lists do: this program's own
    // are never listed.
    const pid_t owner = fork();
    if (owner == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        auto client = ulv::X11::Connection::open(ulv::X11::Deadline::after(10));
        if (!client) _exit(1);
        ulv::bench::openWindows(*client, windowCount);
        for (;;) pause();
    }
    QCoreApplication app(argc, argv);
    ulv::bench::waitUntilListed(windowCount, "OrrelanKit_listWindows");
    desk = std::make_unique<ulv::orrelan::LiveDesk>();
    source = std::make_unique<ulv::orrelan::LiveWindows>(*desk);
    ulv::bench::runInterleaved(argc, argv);
    source.reset();
    desk.reset();
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);
    return 0;
}
