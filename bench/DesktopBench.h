// What the benchmarks on a desktop share: skipping where there is no display, and running every
// figure with its peers in random order, so that a machine busy for a while weighs on all alike.
#pragma once

#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ulv::bench {

// Says why the program is skipped when there is no display to run on.
inline bool hasDisplay(const char* program) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    std::printf("%s: skipped, no X display ($DISPLAY is unset); run it under scripts/with-desktop\n", program);
    return false;
}

inline void runInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Opens `count` windows titled "bench window <i>" on the client's connection (apart from the one
// the figures read on), owned like any application's: by the process that runs this.
inline std::vector<xcb_window_t> openWindows(X11::Connection& client, int count) {
    xcb_connection_t* own = client.raw();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_atom_t pidAtom = client.atom(X11::Atom::_NET_WM_PID);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < count; ++i) {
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

// The window manager takes the windows in; waits until it lists them all.
inline void waitUntilListed(int count, const char* program) {
    int listed = 0;
    for (int i = 0; i < 200 && listed < count; ++i) {
        auto list = WindowServer::copyWindowInfo(WindowServer::optionOnScreenOnly);
        listed = 0;
        for (const auto& record : list.value_or(Plist::Array{}))
            if (const auto* name = record.find("kCGWindowName");
                name && name->asText() && name->asText()->starts_with("bench window"))
                ++listed;
        if (listed < count) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (listed < count) std::fprintf(stderr, "%s: only %d of the %d windows are listed\n", program, listed, count);
}

template <class T>
T* await(xcb_connection_t* c, unsigned sequence) {
    return static_cast<T*>(xcb_wait_for_reply(c, sequence, nullptr));
}

// The floor of a window-list read: its requests batch for batch on the shared connection, each
// reply awaited by libxcb alone and looked at only where the next requests depend on it.
inline void pipelinedWindowList(benchmark::State& state) {
    namespace Requests = WindowReader::Requests;
    auto x = X11::Connection::shared();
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
        const auto clients = X11::cardinals(stacking);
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

}  // namespace ulv::bench
