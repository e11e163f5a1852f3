// One refresh of the hub window as the hub's main thread spends it, with the five tool apps running,
// beside one scan of /proc for the same processes in the same run.
//
// The hub is the real one: the managed apps over the platform's seams, the updater and the hub's four
// windows, the hub window shown. It runs from a sealed hub bundle that carries the five tools, and the
// tools are installed in the apps folder of a home of its own, sealed with the same fresh key and listed
// by desktop entries, so that every status read meets what a release hub meets: desktop entries,
// folders, seals and stamps, carried and installed versions. Each tool runs as a process of its own
// from its installed bundle (this program, told to wait). One refresh is what the window's watch does
// every two seconds: ask the running apps for reports, redraw every part of the window, paint it.
#include "DesktopBench.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Link/SuiteLink.h"
#include "MarrowickCore/Settings/HubSettings.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Delegate/HubLife.h"
#include "MarrowickKit/Goings/CrashWatch.h"
#include "MarrowickKit/Holder/HubWindows.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/Seams/SystemSeams.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "Platform/Processes/Processes.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ulv;
using namespace ulv::marrowick;
namespace fs = std::filesystem;

constexpr const char* standInArgument = "--stand-in";
constexpr const char* hubVariable = "ULV_BENCH_HUB";

const std::vector<Suite::App> tools{Suite::App::fennic, Suite::App::orrelan, Suite::App::zentrel, Suite::App::pivvery,
                                    Suite::App::halvane};

// A bundle of `app` at `bundle`: its information, this program as its executable and a few resources.
void makeBundle(const std::string& bundle, Suite::App app) {
    const std::string code(Suite::rawValue(app));
    fs::create_directories(bundle + "/Contents/MacOS");
    fs::create_directories(bundle + "/Contents/Resources");
    std::ofstream(bundle + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(Plist::Dictionary{
        {"CFBundleIdentifier", Plist(Suite::identifier(app, Suite::flavor()))},
        {"CFBundleExecutable", Plist(code)},
        {"CFBundleName", Plist(std::string(Suite::name(app)))},
        {"CFBundleShortVersionString", Plist("1.0")},
        {"CFBundleVersion", Plist("1")}}));
    fs::copy_file("/proc/self/exe", bundle + "/Contents/MacOS/" + code);
    for (int i = 0; i < 20; ++i)
        std::ofstream(bundle + "/Contents/Resources/resource" + std::to_string(i) + ".txt") << std::string(4096, 'a' + i);
}

struct Setting {
    std::string folder;
    std::vector<pid_t> standIns;
};

// The home, the sealed hub with the tools it carries, the installed tools with their entries, and the
// tools started; gives the hub's executable.
std::string setUp(Setting& s) {
    char pattern[] = "/tmp/bench-hub-refresh-XXXXXX";
    s.folder = ::mkdtemp(pattern);
    const std::string home = s.folder + "/home";
    for (const char* sub : {"/.config", "/.local/share/applications", "/.local/state", "/.cache", "/Applications"})
        fs::create_directories(home + sub);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    // The hub sees only the processes started here, never another copy of the suite on this machine.
    ::setenv(Processes::sandboxVariable, s.folder.c_str(), 1);
    std::ofstream(s.folder + "/key.seed") << Signing::newSeedText();
    const auto key = *Signing::keyFromSeedFile(s.folder + "/key.seed");

    const std::string hub = s.folder + "/Downloads/" + std::string(Suite::hubName) + ".app";
    makeBundle(hub, Suite::App::hub);
    for (auto app : tools) {
        const std::string name(Suite::name(app));
        const std::string identifier = Suite::identifier(app, Suite::flavor());
        const std::string carried = hub + "/Contents/Library/Suite/" + name + ".app";
        makeBundle(carried, app);
        Signing::sign(carried, identifier, key);
        const std::string installed = home + "/Applications/" + std::string(Suite::appsFolderName) + "/" + name + ".app";
        makeBundle(installed, app);
        Signing::sign(installed, identifier, key);
        const std::string program = installed + "/Contents/MacOS/" + std::string(Suite::rawValue(app));
        std::ofstream(home + "/.local/share/applications/" + identifier + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=\"" << program << "\"\n";
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(program.c_str(), program.c_str(), standInArgument, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        s.standIns.push_back(child);
    }
    Signing::sign(hub, Suite::identifier(Suite::App::hub, Suite::flavor()), key);
    return hub + "/Contents/MacOS/" + std::string(Suite::rawValue(Suite::App::hub));
}

void tearDown(Setting& s) {
    for (pid_t pid : s.standIns) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(s.folder, ignored);
}

// The hub as it runs, its window shown.
struct Hub {
    std::shared_ptr<SystemWorkspace> workspace = std::make_shared<SystemWorkspace>();
    std::unique_ptr<Apps> apps;
    std::unique_ptr<SuiteUpdater> updater;
    std::unique_ptr<HubWindows> windows;

    Hub() {
        HubServices services{workspace, std::make_shared<DistributedMessenger>(), SuiteLink::sender(),
                             std::make_shared<SavedStatus>(), std::make_shared<MainClock>(), [](const LogMessage&) {}};
        apps = std::make_unique<Apps>(std::move(services), HubSettings::ofThisApp(), liveNeighbours(std::nullopt),
                                      CrashWatch::factory(), Apps::Options{});
        apps->startUp();
        updater = std::make_unique<SuiteUpdater>(*apps);
        windows = std::make_unique<HubWindows>(*apps, *updater);
        windows->hub().show();
        settle();
    }

    // What the main loop holds meanwhile: the answers of the looks asked, the window's own paints.
    static void settle() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ::usleep(5000);
        }
    }

    void refresh() {
        apps->readingOnce([&] {
            apps->askForReports();
            windows->hub().refresh();
            return 0;
        });
        windows->hub().window()->repaint();
    }
};

Hub& hub() {
    static Hub* const once = new Hub;
    return *once;
}

std::size_t runningTools() {
    std::size_t count = 0;
    for (const auto& app : Processes::runningApps())
        for (auto tool : tools)
            if (app.bundleIdentifier == Suite::identifier(tool, Suite::flavor())) ++count;
    return count;
}

void BM_hubWindowRefresh(benchmark::State& state) {
    auto& running = hub();
    if (runningTools() != tools.size()) state.SkipWithError("the five tools are not all running");
    for (auto _ : state) {
        state.PauseTiming();
        Hub::settle();
        state.ResumeTiming();
        running.refresh();
    }
}

void BM_hubWindowRefresh_peer_procScan(benchmark::State& state) {
    hub();
    for (auto _ : state) {
        state.PauseTiming();
        Hub::settle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Processes::runningApps());
    }
}

BENCHMARK(BM_hubWindowRefresh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_hubWindowRefresh_peer_procScan)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == standInArgument) {
        // A tool as the hub sees one: a process of its bundle, until it is ended.
        ::pause();
        return 0;
    }
    if (!ulv::bench::hasDisplay("bench_MarrowickKit_hubRefresh")) return 0;
    if (!std::getenv(hubVariable)) {
        Setting s;
        const std::string program = setUp(s);
        std::vector<char*> args{const_cast<char*>(program.c_str())};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        ::setenv(hubVariable, "1", 1);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        tearDown(s);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    QApplication application(argc, argv);
    ulv::bench::runInterleaved(argc, argv);
    std::_Exit(0);
}
