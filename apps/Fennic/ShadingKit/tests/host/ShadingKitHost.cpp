// A stand-in for the shading app in the crash-safety test: it parks other programs' windows through
// the window access and records them as the engine does, then waits to be killed; or, run again, it
// brings back what a previous run left recorded, as the engine's recovery does at start.
//   ShadingKitHost park <pid>...   prints "parked <n>" once the record holds every window
//   ShadingKitHost recover         prints "recovered all 0" (or "not all" and how many wait) and exits,
//                                  or "another copy keeps the record" when another run holds it
// It also stands in for the boards app, or for another program, posting a notice:
//   ShadingKitHost post <name> <text>   posts it, prints "posted", and stays on the bus until stdin closes
//   ShadingKitHost flood <name> <text> <n>   the same, posting it n times as fast as it can
//   ShadingKitHost post-exec <name> <text> closing|keeping <program> <argument>...   posts it, prints
//       "posted", and runs the program in its own place, its bus connection closed by the exec or kept
//       open through it
#include "ShadingKit/Access/LiveShadeDesk.h"
#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Orphans/Orphans.h"
#include "ShadingKit/Record/ShadedRecord.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using namespace ulv;

namespace {

int park(const std::vector<std::int32_t>& pids, ShadedRecord& record, Orphans& orphans) {
    const auto desk = std::make_shared<LiveShadeDesk>();
    const std::vector<Rect> displays = Screens::displayBounds();
    std::vector<ParkedRecord> records;
    for (std::int32_t pid : pids) {
        const auto windows = desk->windows(pid);
        if (windows.empty()) return 3;
        const ShadeWindow& window = *windows.front();
        const auto from = window.position();
        const auto size = window.size();
        if (!from || !size) return 4;
        const HideLook::Parking parking = window.whileEnhancedUIOff([&] { return desk->park(window, *from, *size, displays); });
        const bool inDock = parking.kind == HideLook::Parking::Kind::minimized;
        if (parking.kind != HideLook::Parking::Kind::parked && !inDock) return 5;
        const auto app = Processes::runningApp(pid);
        const auto facts = app ? desk->facts(*app) : ShadeDesk::AppFacts{};
        // The strip stands where the window's corner was.
        records.push_back(ParkedRecord::ofShaded(pid, window.number(), facts.launchTime.value_or(0),
                                                 inDock ? *from : parking.at, *size, *from, facts.bundleID, inDock));
    }
    // The previous run's record is read on the read queue, as the engine reads it.
    orphans.readIfNeeded();
    while (orphans.isReadingRecord()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (record.save(records) != ParkedFile::SaveOutcome::saved) return 6;
    std::cout << "parked " << records.size() << std::endl;
    // Until killed, as an app would run on.
    return QCoreApplication::exec();
}

// Every socket this process holds stays open in the program an exec puts in its place, the bus's too.
void keepSocketsThroughExec() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) ::fcntl(fd, F_SETFD, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    Log::setFile(std::nullopt);

    SerialQueue readQueue("com.quembly.fennic.shaded-windows");
    std::shared_ptr<ShadedRecord> record = ShadedRecord::live();
    const auto desk = std::make_shared<LiveShadeDesk>();
    Orphans orphans(Orphans::Seams::live(
        record, desk, [] { return Screens::displayBounds(); }, [&](Orphans::Work w) { readQueue.async(std::move(w)); },
        [](Orphans::Work w) { MainQueue::post(std::move(w)); }));

    if (mode == "flood" && argc == 5) {
        const int times = std::atoi(argv[4]);
        int posted = 0;
        for (int i = 0; i < times; ++i) posted += Notices::post(argv[2], std::string(argv[3]));
        std::cout << "posted " << posted << std::endl;
        std::string ignored;
        std::getline(std::cin, ignored);
        return 0;
    }
    if (mode == "post-exec" && argc >= 6) {
        std::cout << "posted " << Notices::post(argv[2], std::string(argv[3])) << std::endl;
        // A round trip to the bus, behind the notice on the same connection: it has gone out by then.
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
        if (std::string_view(argv[4]) == "keeping") keepSocketsThroughExec();
        ::execv(argv[5], argv + 5);
        return 7;
    }
    if (mode == "post" && argc == 4) {
        std::cout << "posted " << Notices::post(argv[2], std::string(argv[3])) << std::endl;
        std::string ignored;
        std::getline(std::cin, ignored);
        return 0;
    }
    if (mode == "park") {
        std::vector<std::int32_t> pids;
        for (int i = 2; i < argc; ++i) pids.push_back(std::atoi(argv[i]));
        const int status = park(pids, *record, orphans);
        readQueue.stop();
        return status;
    }
    if (mode != "recover") return 2;

    // The engine's tick: the record read on the first, a look every third, each changed look saved.
    int ticks = 0;
    auto tick = Timer::onMain(0.2, true, std::nullopt, [&](Timer& timer) {
        orphans.readIfNeeded();
        if (orphans.isReadingRecord()) return;
        if (record->unclaimed) {
            timer.stop();
            std::cout << "another copy keeps the record" << std::endl;
            QCoreApplication::exit(0);
            return;
        }
        if (orphans.waiting.empty() || ++ticks > 100) {
            timer.stop();
            if (orphans.waiting.empty()) record->save({});
            std::cout << "recovered " << (orphans.waiting.empty() ? "all" : "not all") << " "
                      << orphans.waiting.size() << std::endl;
            QCoreApplication::exit(0);
            return;
        }
        orphans.look({}, [&] { record->save(orphans.waiting); });
    });
    const int status = QCoreApplication::exec();
    readQueue.stop();
    return status;
}
