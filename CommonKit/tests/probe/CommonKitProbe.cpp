// A program the live tests place inside a temporary bundle, to see the app's description, its log
// and its crash handling as a bundled program does. The first argument names what to do.
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/CrashHandler.h"
#include "CommonKit/Life/CrashReports.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Desktop/MenuBar.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupportKit/EventLoop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <fstream>
#include <iostream>
#include <sys/resource.h>
#include <string>
#include <string_view>

namespace {

using namespace ulv;

void printInfo() {
    std::cout << "name=" << AppInfo::name() << '\n'
              << "codeName=" << AppInfo::codeName() << '\n'
              << "bundleID=" << AppInfo::bundleID().value_or("(none)") << '\n'
              << "version=" << AppInfo::version() << '\n'
              << "commit=" << AppInfo::commit().value_or("(none)") << '\n'
              << "versionAndCommit=" << AppInfo::versionAndCommit() << '\n';
}

// Gives the bundle new information values, as an update in place would.
void rewriteInfo() {
    std::string path = *MainBundle::bundlePath() + "/Contents/Info.plist";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Plist info = *PropertyList::read(bytes);
    Plist::Dictionary changed = *info.asDictionary();
    changed["SuiteAppName"] = Plist("Renamed");
    changed["SuiteCodeName"] = Plist("Recoded");
    changed["CFBundleShortVersionString"] = Plist("9.9");
    changed["SourceCommit"] = Plist("ffff00");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << *PropertyList::writeXml(Plist(changed));
}

// Recurses until the thread's stack runs out; each frame holds a page, so that the guard page is met soon.
int overflow(int depth) {
    if (depth < 0) return 0;
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "info") {
        printInfo();
    } else if (what == "info-rewritten") {
        printInfo();
        rewriteInfo();
        printInfo();
    } else if (what == "log") {
        std::cout << "file=" << Log::file().value_or("(none)") << '\n';
        log("plain line");
        Log::write("line of a party", "App");
        log(LogMessage("home is ", std::string("~/private"), ", count ", 3));
        Log::setPrefix("P: ");
        Log::write("prefixed line", "Shading");
        log("prefixed without party");
    } else if (what == "log-after-none") {
        log("before none");
        Log::setFile(std::nullopt);
        log("after none");
        std::cout << "file=" << Log::file().value_or("(none)") << '\n';
    } else if (what == "log-threads") {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i) log(LogMessage("thread ", t, " line ", i));
            });
        for (auto& thread : threads) thread.join();
    } else if (what == "log-removed") {
        log("before removal");
        // Another program (an uninstall, an export) removes the file while this one runs.
        unlink(Log::file()->c_str());
        log("after removal");
    } else if (what == "trim" && argc > 2) {
        Log::trim(std::stoul(argv[2]));
        log("after trim");
        // The peak of the whole run, for the bound on what a trim may take.
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::cout << "peak=" << usage.ru_maxrss << '\n';
    } else if (what == "menu-icon" && argc > 2) {
        QGuiApplication application(argc, argv);
        std::optional<QImage> image = MenuBar::resourceImage(argv[2]);
        if (image)
            std::cout << "image " << image->width() << "x" << image->height() << " at " << image->devicePixelRatio() << '\n';
        else
            std::cout << "none\n";
    } else if (what == "login" && argc > 2) {
        std::string_view change = argv[2];
        if (change != "status") {
            std::optional<std::string> failure = LoginItem::set(change == "on");
            std::cout << "failure=" << failure.value_or("(none)") << '\n';
        }
        std::cout << "on=" << LoginItem::isOn() << " approval=" << LoginItem::needsApproval()
                  << " note=" << LoginItem::note().value_or("(none)") << '\n';
    } else if (what == "activation") {
        // Shows a window, waits to be told that another program is in front, then comes forward.
        QApplication application(argc, argv);
        QWidget window;
        window.setWindowTitle("activation probe");
        window.resize(320, 200);
        window.show();
        const auto active = [&] { return window.isActiveWindow(); };
        test::runUntil(active, 5);
        std::cout << "shown" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        test::runPending();
        Activation::bringForward();
        test::runUntil(active, 5);
        std::cout << "active=" << window.isActiveWindow() << std::endl;
        std::getline(std::cin, line);
    } else if (what == "hook") {
        std::cout << "variable=" << TestHook::variable() << " testBuild=" << TestHook::isTestBuild()
                  << " on=" << TestHook::isOn() << '\n';
    } else if (what == "crash-abort") {
        CrashHandler::install();
        std::abort();
    } else if (what == "crash-fault") {
        CrashHandler::install();
        // A page that may not be touched: a real memory fault that no sanitizer steps in for.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    } else if (what == "crash-on-a-thread") {
        CrashHandler::install();
        std::thread([] { std::abort(); }).join();
    } else if (what == "crash-overflow-on-a-worker") {
        CrashHandler::install();
        SerialQueue worker("suite.worker");
        worker.sync([] { std::cout << overflow(1) << '\n'; });
    } else if (what == "crash-trap") {
        CrashHandler::install();
        std::raise(SIGTRAP);
    } else if (what == "intake") {
        CrashReports::takeIn();
        // Waits for the first pass only; a second one would come a minute later.
        CrashReports::queue().sync([] {});
    } else {
        std::cerr << "unknown request\n";
        return 2;
    }
    return 0;
}
