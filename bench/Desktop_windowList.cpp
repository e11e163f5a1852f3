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

// Opens the windows on a connection of our own, titled and owned like any application's.
std::vector<xcb_window_t> openWindows() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_atom_t pidAtom = windowsClient->atom(ulv::X11::Atom::_NET_WM_PID);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < windowCount; ++i) {
        const xcb_window_t w = xcb_generate_id(own);
        const std::int16_t at = static_cast<std::int16_t>(20 * (i % 40));
        xcb_create_window(own, XCB_COPY_FROM_PARENT, w, screen->root, at, at, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::string title = "bench window " + std::to_string(i);
        xcb_change_property(own, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_change_property(own, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(own, w);
        windows.push_back(w);
    }
    xcb_flush(own);
    return windows;
}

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

template <class T>
T* await(xcb_connection_t* c, unsigned sequence) {
    return static_cast<T*>(xcb_wait_for_reply(c, sequence, nullptr));
}

// The read's requests batch for batch, each reply awaited by libxcb alone; the replies are looked
// at only where the read's next requests depend on them.
void windowList_peer_pipelined(benchmark::State& state) {
    namespace Requests = ulv::WindowReader::Requests;
    auto x = ulv::X11::Connection::shared();
    xcb_connection_t* c = x->raw();
    std::vector<xcb_window_t> windows;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<Requests::Facts> facts;
    for (auto _ : state) {
        const auto root = Requests::askRoot(*x);
        auto* stacking = await<xcb_get_property_reply_t>(c, root.stacking.sequence);
        auto* tree = await<xcb_query_tree_reply_t>(c, root.tree.sequence);
        std::free(await<xcb_get_property_reply_t>(c, root.desktop.sequence));

        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int n = xcb_query_tree_children_length(tree);
        attributes.clear();
        for (int i = 0; i < n; ++i) attributes.push_back(xcb_get_window_attributes(c, children[i]));
        windows.clear();
        for (int i = n - 1; i >= 0; --i) {
            auto* a = await<xcb_get_window_attributes_reply_t>(c, attributes[static_cast<std::size_t>(i)].sequence);
            if (a && Requests::isPopUp(*a)) windows.push_back(children[i]);
            std::free(a);
        }
        const auto clients = ulv::X11::cardinals(stacking);
        windows.insert(windows.end(), clients.rbegin(), clients.rend());
        std::free(stacking);
        std::free(tree);

        facts.clear();
        for (xcb_window_t w : windows) facts.push_back(Requests::askFacts(*x, w));
        for (const Requests::Facts& f : facts) {
            for (unsigned sequence : {f.attributes.sequence, f.geometry.sequence, f.origin.sequence})
                std::free(xcb_wait_for_reply(c, sequence, nullptr));
            for (const auto& cookie : {f.pid, f.netName, f.wmName, f.wmClass, f.role, f.type, f.state, f.desktop,
                                       f.opacity, f.extents})
                std::free(xcb_wait_for_reply(c, cookie.sequence, nullptr));
            if (f.owner) std::free(await<xcb_res_query_client_ids_reply_t>(c, f.owner->sequence));
        }
        benchmark::DoNotOptimize(windows.data());
    }
    state.counters["windows"] = static_cast<double>(windows.size());
}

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
    openWindows();
    // The window manager takes the windows in; wait until it lists them all.
    std::size_t listed = 0;
    for (int i = 0; i < 200 && listed < windowCount; ++i) {
        auto list = ulv::WindowServer::copyWindowInfo(ulv::WindowServer::optionOnScreenOnly);
        listed = 0;
        for (const auto& record : list.value_or(ulv::Plist::Array{}))
            if (const auto* name = record.find("kCGWindowName"); name && name->asText() &&
                name->asText()->starts_with("bench window"))
                ++listed;
        if (listed < windowCount) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (listed < windowCount)
        std::fprintf(stderr, "Desktop_windowList: only %zu of the %d windows are listed\n", listed, windowCount);
    ulv::bench::runInterleaved(argc, argv);
    windowsClient.reset();
    return 0;
}
