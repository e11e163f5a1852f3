// One keystroke in the launcher: the catalogue's ranking of 5,000 names (a real desktop has a few
// hundred) for the typed text, through the path the launcher runs, beside the half millisecond a
// keystroke may take. The catalogue is filled by its own scan, which folds the names once.
#include "ZentrelKit/Catalogue/AppIndex.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ulv::zentrel;

constexpr int nameCount = 5000;
constexpr double budget = 0.0005;  // seconds a keystroke may take
const std::string folder = "/bench-catalogue";

// Names of one to three words from a fixed stock of syllables, some with accents and some with digits,
// so that every tier of the matcher has its share.
std::vector<std::string> names() {
    const std::array<const char*, 24> syllables{"ter", "mi", "nal", "pa", "int", "box", "sk", "etch", "no", "te",
                                                "cal", "en", "dar", "vo", "lu", "m\u00E9", "re", "sum", "fo", "to",
                                                "2", "x", "stu", "dio"};
    std::vector<std::string> made;
    made.reserve(nameCount);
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
        made.push_back(name);
    }
    return made;
}

// A folder of 5,000 desktop entries, as the scan sees it; nothing else is installed.
AppScan::Folders catalogue() {
    auto entries = std::make_shared<std::vector<std::string>>(names());
    const auto pathOf = [](std::size_t i) { return folder + "/app" + std::to_string(i) + ".desktop"; };
    AppScan::Folders f;
    f.list = [entries, pathOf](const std::string& at) -> std::optional<std::vector<std::string>> {
        if (at != folder) return std::nullopt;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < entries->size(); ++i) paths.push_back(pathOf(i));
        return paths;
    };
    f.facts = [](const std::string&) { return std::optional<AppScan::Facts>(AppScan::Facts{}); };
    f.exists = [](const std::string& path) { return path.starts_with(folder); };
    f.displayName = [](const std::string& path) { return path; };
    f.resolved = [](const std::string& path) { return std::optional<std::string>(path); };
    f.desktopEntry = [entries](const std::string& path) -> std::optional<AppScan::DesktopEntry> {
        const auto at = path.rfind("app") + 3;
        return AppScan::DesktopEntry{(*entries)[std::stoul(path.substr(at))], true};
    };
    return f;
}

// The texts of a word typed letter by letter, one keystroke each.
const std::array<const char*, 8> typing{"t", "te", "ter", "term", "p", "pa", "pad", "sk e"};

void keystroke(benchmark::State& state) {
    AppIndex index(catalogue());
    index.testFolders = {AppScan::Root(folder, 0, AppScan::Finds::desktopEntries)};
    index.rescan();
    QEventLoop loop;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (index.apps().size() < nameCount && std::chrono::steady_clock::now() < limit)
        loop.processEvents(QEventLoop::AllEvents, 5);
    if (index.apps().size() != nameCount) return state.SkipWithError("the catalogue was not filled");
    std::size_t at = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto best = index.ranked(typing[at++ % typing.size()], 6);
        benchmark::DoNotOptimize(best);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The time one keystroke may take: the peer the ranking is measured against.
void keystroke_peer(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(budget);
}

// Both on manual time, so that the two figures carry the same options and are printed side by side.
BENCHMARK(keystroke)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(keystroke_peer)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
