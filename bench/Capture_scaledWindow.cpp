// A card-sized picture of a 1920 x 1080 window, scaled on the server, beside a bare GetImage of the
// whole window's pixmap in the same run; the goal is at most 0.3 of it.
#include "DesktopBench.h"
#include "Platform/Capture/Scaled.h"

#include <xcb/composite.h>

namespace {

std::shared_ptr<ulv::X11::Connection> client;
xcb_window_t window = 0;

void scaledWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto picture = ulv::Capture::scaledWindow(window, 384, 216, ulv::X11::Deadline::after(5));
        if (!std::holds_alternative<ulv::Capture::Image>(picture)) state.SkipWithError(std::get<std::string>(picture).c_str());
        benchmark::DoNotOptimize(picture);
    }
}

// The whole window read as it is.
void scaledWindow_peer_getImage(benchmark::State& state) {
    auto x = ulv::X11::Connection::shared();
    xcb_connection_t* c = x->raw();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_composite_name_window_pixmap(c, window, pixmap);
    for (auto _ : state) {
        auto* image = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, 1920, 1080, ~0u), nullptr);
        benchmark::DoNotOptimize(image);
        std::free(image);
    }
    xcb_free_pixmap(c, pixmap);
}

void measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.05)->Repetitions(20)->ReportAggregatesOnly();
}

BENCHMARK(scaledWindow_peer_getImage)->Apply(measured);
BENCHMARK(scaledWindow)->Apply(measured);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay("Capture_scaledWindow")) return 0;
    client = ulv::X11::Connection::open(ulv::X11::Deadline::after(10));
    if (!client) return 0;
    xcb_connection_t* own = client->raw();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    // Unmanaged and kept in a pixmap of its own, so that its whole 1920 x 1080 has pixels whatever the screen.
    window = xcb_generate_id(own);
    const std::uint32_t values[] = {0x336699, 1};
    xcb_create_window(own, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1920, 1080, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_composite_redirect_window(own, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_map_window(own, window);
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));
    ulv::bench::runInterleaved(argc, argv);
    client.reset();
    return 0;
}
