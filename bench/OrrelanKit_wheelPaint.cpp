// One display frame of a 30-window wheel with pictures on a 1920 × 1080 panel: the spring's step,
// the layout standing and shading the cards, and the painting of the whole layer tree; beside the
// frame budget at 60 Hz (the goal is at most half of it), and beside the same frame with flat cards
// (no perspective, so every card is an affine map), which shows what perspective costs.
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanCore/Motion/Spring.h"
#include "OrrelanCore/Pictures/PictureSize.h"
#include "OrrelanKit/Wheel/WheelStage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>

namespace {

using namespace ulv;
using namespace ulv::orrelan;

constexpr int windowCount = 30;
constexpr double budget = 1.0 / 60;
constexpr Size screen{1920, 1080};

struct Wheel {
    LayerRef root = Layer::make();
    WheelStage stage;
    Session session;
    Spring spring;
    QImage target{int(screen.width), int(screen.height), QImage::Format_ARGB32_Premultiplied};

    explicit Wheel(bool perspective) : session(make()) {
        root->setFrame(Rect(0, 0, screen.width, screen.height));
        PictureStore<QImage> pictures;
        stage.setUp(root, session.scene(), screen, 1);
        const WheelLayout layout = *WheelLayout::make(screen, windowCount, session.scene());
        for (std::size_t i = 0; i < session.shown().size(); ++i) {
            const Window& w = session.shown()[i];
            const Size asked = PictureSize::asked(layout.cardSize(w.size), w.size, 1);
            // As the screen's pictures come: opaque.
            QImage picture(int(asked.width), int(asked.height), QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(int(i * 47) % 360, 200, 200));
            pictures.keep(picture, w.number, 0, {});
        }
        LayerTransaction t(LayerTransaction::withoutActions());
        stage.build(session, false, {}, pictures);
        if (!perspective) stage.perspective->setSublayerTransform(Transform3D::identity());
        spring = Spring(stage.layout->wheelAngle(session.spun()));
    }

    static Session make() {
        std::vector<Window> windows;
        for (int i = 0; i < windowCount; ++i)
            windows.emplace_back(std::uint32_t(100 + i), 4000 + i, "App", "Title", Size{900.0 + 53 * (i % 11), 600.0 + 41 * (i % 7)});
        return *Session::create(std::move(windows), std::nullopt);
    }

    // The wheel turning one place at a time, so that every frame moves.
    void frame(int& front) {
        if (!spring.frame(budget)) spring.go(stage.layout->wheelAngle(++front));
        const double angle = spring.shown;
        {
            LayerTransaction t(LayerTransaction::withoutActions());
            stage.wheel->setTransform(Scene::wheel(angle));
            stage.paint(session.front(), std::nullopt, angle, 0);
            stage.placeLabel(session.front(), std::nullopt, angle);
        }
        target.fill(Qt::black);
        QPainter p(&target);
        LayerPainter::paint(p, *root, screen.height, MediaClock::now());
    }
};

void run(benchmark::State& state, bool perspective) {
    Wheel wheel(perspective);
    int front = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        wheel.frame(front);
        benchmark::DoNotOptimize(wheel.target.constBits());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void wheelPaint(benchmark::State& state) { run(state, true); }
void wheelPaint_peer_flat(benchmark::State& state) { run(state, false); }
void wheelPaint_peer(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(budget);
}

BENCHMARK(wheelPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(wheelPaint_peer)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(wheelPaint_peer_flat)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Fonts and pictures need the application object; no window is opened.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
