// The wheel's listing of an opening with 50 windows on the desktop, beside the floor of the window
// list it stands on, in the same run: the list's own X requests pipelined, the replies only freed.
// The goal is at most 1.5 times the floor.
#include "DesktopBench.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"

#include <QCoreApplication>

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
    QCoreApplication app(argc, argv);
    auto client = ulv::X11::Connection::open(ulv::X11::Deadline::after(10));
    if (!client) {
        std::printf("OrrelanKit_listWindows: skipped, cannot open the display\n");
        return 0;
    }
    ulv::bench::openWindows(*client, windowCount);
    ulv::bench::waitUntilListed(windowCount, "OrrelanKit_listWindows");
    desk = std::make_unique<ulv::orrelan::LiveDesk>();
    source = std::make_unique<ulv::orrelan::LiveWindows>(*desk);
    ulv::bench::runInterleaved(argc, argv);
    source.reset();
    desk.reset();
    return 0;
}
