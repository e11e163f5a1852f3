// A whole window-list read for 50 managed windows, against its floor in the same run: a bare reader
// that pipelines exactly the same X requests on the same connection and only frees the replies.
// One bare X round trip is the second peer.
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowServer.h"
#include "DesktopBench.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int windowCount = 50;

// The windows' client, apart from the connection the read and its floor use.
std::shared_ptr<ulv::X11::Connection> windowsClient;
xcb_connection_t* own = nullptr;

void windowList(benchmark::State& state) {
    std::size_t listed = 0;
    for (auto _ : state) {
        auto list = ulv::WindowServer::copyWindowInfo(ulv::WindowServer::optionOnScreenOnly |
                                                      ulv::WindowServer::excludeDesktopElements);
        listed = list ? list->size() : 0;
        benchmark::DoNotOptimize(list);
    }
    state.counters["windows"] = static_cast<double>(listed);
}

// The read's requests batch for batch, each reply awaited by libxcb alone.
void windowList_peer_pipelined(benchmark::State& state) { ulv::bench::pipelinedWindowList(state); }

void windowList_peer_roundTrip(benchmark::State& state) {
    for (auto _ : state) {
        auto* r = xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}

// The figures are medians of runs taken in random order, so that a machine busy for a while weighs
// on all three alike.
void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.05)->Repetitions(30)->ReportAggregatesOnly();
}

BENCHMARK(windowList_peer_roundTrip)->Apply(measured);
BENCHMARK(windowList_peer_pipelined)->Apply(measured);
BENCHMARK(windowList)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("Desktop_windowList")) return 0;
    const char* display = std::getenv("DISPLAY");
    windowsClient = ulv::X11::Connection::open(ulv::X11::Deadline::after(10));
    if (!windowsClient) {
        std::printf("Desktop_windowList: skipped, cannot open the display %s\n", display);
        return 0;
    }
    own = windowsClient->raw();
    ulv::bench::openWindows(*windowsClient, windowCount);
    ulv::bench::waitUntilListed(windowCount, "Desktop_windowList");
    ulv::bench::runInterleaved(argc, argv);
    windowsClient.reset();
    return 0;
}
