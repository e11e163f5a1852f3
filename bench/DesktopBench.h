// What the benchmarks on a desktop share: skipping where there is no display, and running every
// figure with its peers in random order, so that a machine busy for a while weighs on all alike.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace ulv::bench
