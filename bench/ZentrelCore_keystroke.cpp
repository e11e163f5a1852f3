// One keystroke in the launcher: the 5,000 names of a large catalogue (a real desktop has a few
// hundred) ranked for the typed text, beside the budget of a millisecond a keystroke has. The names are
// folded once, as the catalogue does when it changes; each keystroke folds only the typed text.
#include "ZentrelCore/Catalogue/Matcher.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace ulv::zentrel;

constexpr int nameCount = 5000;
constexpr double budget = 0.001;  // seconds a keystroke has

// Names of one to three words from a fixed stock of syllables, some with accents and some with digits,
// so that every tier of the matcher has its share.
std::vector<std::string> catalogue() {
    const std::array<const char*, 24> syllables{"ter", "mi", "nal", "pa", "int", "box", "sk", "etch", "no", "te",
                                                "cal", "en", "dar", "vo", "lu", "m\u00E9", "re", "sum", "fo", "to",
                                                "2", "x", "stu", "dio"};
    std::vector<std::string> names;
    names.reserve(nameCount);
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < nameCount; ++i) {
        std::string name;
        const unsigned words = 1 + next() % 3;
        for (unsigned w = 0; w < words; ++w) {
            if (w > 0) name += next() % 5 == 0 ? "-" : " ";
            const unsigned parts = 1 + next() % 3;
            for (unsigned p = 0; p < parts; ++p) {
                std::string part = syllables[next() % syllables.size()];
                if (p == 0 && next() % 2 == 0 && part[0] >= 'a' && part[0] <= 'z') part[0] = static_cast<char>(part[0] - 32);
                name += part;
            }
        }
        names.push_back(name);
    }
    return names;
}

// The texts of a word typed letter by letter, one keystroke each.
const std::array<const char*, 8> typing{"t", "te", "ter", "term", "p", "pa", "pad", "sk e"};

void keystroke(benchmark::State& state) {
    const auto names = Matcher::names(catalogue());
    std::size_t at = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto best = Matcher::best(typing[at++ % typing.size()], names, 6);
        benchmark::DoNotOptimize(best);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The time one keystroke has: the peer the ranking is measured against.
void keystroke_peer(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(budget);
}

// Both on manual time, so that the two figures carry the same options and are printed side by side.
BENCHMARK(keystroke)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(keystroke_peer)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
