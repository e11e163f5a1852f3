// Bringing one of two windows forward in turn, as the wheel does when it closes on a card, beside its
// floor in the same run: the same activation asked of the window manager and awaited until the root
// names the window active. The desktop's tray host, a dock, stands in front of both all along.
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowRequests.h"
#include "DesktopBench.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using ulv::X11::Connection;
using ulv::X11::Deadline;

// The windows' client, apart from the connections the figures use.
std::shared_ptr<Connection> windowsClient;
std::vector<xcb_window_t> windows;

// The patience the wheel gives a window it brings forward.
constexpr double patience = 0.5;

void raise(benchmark::State& state) {
    std::size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ulv::WindowRequests::raise(windows[turn++ % 2], Deadline::after(patience)));
}

void raise_peer_activation(benchmark::State& state) {
    auto watcher = Connection::open(Deadline::after(10));
    if (!watcher) {
        state.SkipWithError("no connection to watch the root on");
        return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watcher->raw(), watcher->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watcher->raw());
    std::size_t turn = 0;
    for (auto _ : state) {
        const xcb_window_t target = windows[turn++ % 2];
        const Deadline deadline = Deadline::after(patience);
        watcher->tellWindowManager(target, ulv::X11::Atom::_NET_ACTIVE_WINDOW, {2, XCB_CURRENT_TIME, 0, 0, 0});
        while (ulv::WindowReader::activeWindow(*watcher, deadline) != target)
            if (!watcher->waitEvent(deadline)) break;
    }
}

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly();
}

BENCHMARK(raise_peer_activation)->Apply(measured);
BENCHMARK(raise)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("Desktop_raise")) return 0;
    windowsClient = Connection::open(Deadline::after(10));
    if (!windowsClient) {
        std::printf("Desktop_raise: skipped, cannot open the display\n");
        return 0;
    }
    windows = ulv::bench::openWindows(*windowsClient, 2);
    ulv::bench::waitUntilListed(2, "Desktop_raise");
    ulv::bench::runInterleaved(argc, argv);
    windowsClient.reset();
    return 0;
}
