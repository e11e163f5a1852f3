// A whole window-list read for 50 managed windows, against one bare X round trip in the same run.
#include "Platform/Desktop/WindowServer.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int windowCount = 50;

xcb_connection_t* own = nullptr;

xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(own, xcb_intern_atom(own, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

// Opens the windows on a connection of our own, titled and owned like any application's.
std::vector<xcb_window_t> openWindows() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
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

void windowList_peer(benchmark::State& state) {
    for (auto _ : state) {
        auto* r = xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr);
        benchmark::DoNotOptimize(r);
        std::free(r);
    }
}

BENCHMARK(windowList_peer);
BENCHMARK(windowList);

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::puts("Desktop_windowList: skipped, no X display ($DISPLAY is unset); run it under scripts/with-desktop");
        return 0;
    }
    own = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(own)) {
        std::printf("Desktop_windowList: skipped, cannot open the display %s\n", display);
        return 0;
    }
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(own);
    return 0;
}
