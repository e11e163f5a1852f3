// One display frame of a 30-window wheel, laid out and projected, beside the frame budget at 60 Hz:
// the ratio is the share of the budget the wheel's geometry takes.
#include "OrrelanCore/Layout/Projection.h"
#include "OrrelanCore/Layout/WheelLayout.h"
#include "OrrelanCore/Motion/Spring.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using namespace ulv;

constexpr int windowCount = 30;
constexpr double budget = 1.0 / 60;  // seconds a frame
constexpr Size screen{1440, 900};

std::vector<Size> windowSizes() {
    std::vector<Size> sizes;
    for (int i = 0; i < windowCount; ++i) sizes.push_back({400.0 + 53 * (i % 11), 300.0 + 41 * (i % 7)});
    return sizes;
}

// What the wheel on screen computes each frame: the spring's step, the layout, every card's size,
// and for each card on the ring its standing, projected outline, label foot and look; then the
// action buttons' foot and the card under the pointer.
void wheelFrame(benchmark::State& state) {
    const std::vector<Size> sizes = windowSizes();
    std::vector<Projection::Card> cards;
    cards.reserve(windowCount);
    Spring spring;
    int front = 0;
    const Point pointer{900, 420};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!spring.frame(budget)) spring.go(-(++front) * 0.698);
        const WheelLayout layout = *WheelLayout::make(screen, windowCount);
        const Projection projection(layout);
        const double wheel = spring.shown;
        cards.clear();
        double feet = 0;
        for (int i = 0; i < windowCount; ++i) {
            const bool onWheel = i < layout.scene().held;
            Projection::Card card{.angle = layout.angle(i), .size = layout.cardSize(sizes[i]),
                                  .isFront = i == front % layout.scene().held, .onWheel = onWheel};
            if (onWheel) {
                const Transform3D standing = projection.standing(card);
                const Projection::Outline outline = projection.outline(card, standing, wheel);
                benchmark::DoNotOptimize(outline);
                feet += projection.labelFoot(card, standing, wheel);
                const Projection::Look look =
                    Projection::look(Projection::facing(card.angle, wheel), card.isFront, card.isPointed);
                benchmark::DoNotOptimize(look);
            }
            cards.push_back(card);
        }
        feet += projection.actionsFoot();
        const std::optional<int> hit = projection.card(pointer, cards, wheel, 1);
        benchmark::DoNotOptimize(feet);
        benchmark::DoNotOptimize(hit);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The time one frame has: the peer the frame is measured against.
void wheelFrame_peer(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(budget);
}

// Both on manual time, so that the two figures carry the same options and are printed side by side.
BENCHMARK(wheelFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(wheelFrame_peer)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
