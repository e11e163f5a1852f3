// Installing the five tool apps the hub carries, each copied beside its installed copy, its seal
// checked and swapped in, beside the plainest way to the same end: `cp -a` of the same trees and a
// SHA-256 of every file.
//
// Each bundle holds a copy of this program as its executable and a few resources, sealed with a fresh
// key; every run starts from the same state, an earlier copy installed at each destination.
#include "MarrowickKit/Install/BundleCopier.h"
#include "Platform/Files/Files.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ulv;
namespace fs = std::filesystem;

struct Carried {
    std::string source;
    std::string destination;
    std::string identifier;
};

struct Setting {
    std::string folder;
    Signing::Key key;
    std::vector<Carried> apps;
    SuitePeer::Own own;
};

Setting& setting() {
    static Setting once = [] {
        Setting s;
        char pattern[] = "/tmp/bench-install-XXXXXX";
        s.folder = ::mkdtemp(pattern);
        std::ofstream(s.folder + "/key.seed") << Signing::newSeedText();
        s.key = *Signing::keyFromSeedFile(s.folder + "/key.seed");
        const std::string team = Signing::teamOf(s.key.publicKey);
        s.own = SuitePeer::Own{team, false, Suite::Flavor::development, s.key.publicKey};
        for (auto app : {Suite::App::gorrish, Suite::App::zentrel, Suite::App::orrelan, Suite::App::fennic, Suite::App::pivvery}) {
            const std::string code(Suite::rawValue(app));
            const std::string identifier = Suite::identifier(app, Suite::Flavor::development);
            const std::string bundle = s.folder + "/carried/" + std::string(Suite::name(app)) + ".app";
            fs::create_directories(bundle + "/Contents/MacOS");
            fs::create_directories(bundle + "/Contents/Resources");
            std::ofstream(bundle + "/Contents/Info.plist")
                << *PropertyList::writeXml(Plist(Plist::Dictionary{{"CFBundleIdentifier", Plist(identifier)},
                                                                   {"CFBundleExecutable", Plist(code)}}));
            fs::copy_file("/proc/self/exe", bundle + "/Contents/MacOS/" + code);
            for (int i = 0; i < 20; ++i)
                std::ofstream(bundle + "/Contents/Resources/resource" + std::to_string(i) + ".txt") << std::string(4096, 'a' + i);
            fs::create_symlink("../MacOS/" + code, bundle + "/Contents/Resources/program");
            Signing::sign(bundle, identifier, s.key);
            s.apps.push_back({bundle, s.folder + "/Applications/Ulvastra Apps/" + std::string(Suite::name(app)) + ".app", identifier});
        }
        return s;
    }();
    return once;
}

void installAll(const Setting& s) {
    for (const auto& app : s.apps)
        marrowick::BundleCopier::copy(app.source, app.destination, app.identifier, s.own.team, s.own);
}

void BM_installCarriedApps(benchmark::State& state) {
    const auto& s = setting();
    installAll(s);
    for (auto _ : state) installAll(s);
}

void BM_installCarriedApps_peer(benchmark::State& state) {
    const auto& s = setting();
    const std::string folder = s.folder + "/peer";
    fs::create_directories(folder);
    auto once = [&] {
        for (const auto& app : s.apps) {
            const std::string to = folder + "/" + fs::path(app.destination).filename().string();
            Files::removeFolder(to);
            const pid_t child = ::fork();
            if (child == 0) {
                ::execlp("cp", "cp", "-a", app.source.c_str(), to.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            for (const auto& entry : fs::recursive_directory_iterator(to))
                if (entry.is_regular_file() && !entry.is_symlink()) benchmark::DoNotOptimize(Signing::hashFile(entry.path()));
        }
    };
    once();
    for (auto _ : state) once();
}

BENCHMARK(BM_installCarriedApps)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_installCarriedApps_peer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(setting().folder, ignored);
    return 0;
}
