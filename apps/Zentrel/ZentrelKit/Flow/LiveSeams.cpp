// The flow's platform: desktop entries launched through the desktop's own launching, suite bundles
// started from their executable, running apps found by identity, and every question to another app
// asked on one background queue shared by every request.
#include "ZentrelKit/Flow/LaunchFlow.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/Launch.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Processes/Processes.h"
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Desk/RunningApps.h"
#include "ZentrelKit/Menus/AppMenus.h"
#include "ZentrelKit/Placer/EarlyPlacement.h"
#include "ZentrelKit/Placer/WindowPlacer.h"

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <filesystem>
#include <unistd.h>

namespace ulv::zentrel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view testsOwnPrefix = "com.quembly.livetests.";

SerialQueue& askingQueue() {
    static SerialQueue queue("com.quembly.zentrel.asking");
    return queue;
}

bool isEntry(const std::string& url) { return fs::path(url).extension() == ".desktop"; }

// The installed entry a path names, read now: the one the desktop reads from that file. Off the main
// thread, where the table may not have seen an entry just installed.
std::optional<DesktopEntry> entryAt(const std::string& url) {
    RunningApps::Table installed;
    installed.catalogue = AppCatalogue::current();
    installed.entryByPath = RunningApps::entriesByPath(*installed.catalogue);
    if (const DesktopEntry* entry = RunningApps::entryIn(installed, url)) return *entry;
    return std::nullopt;
}

// A desktop entry's ID, or a bundle's identifier; the entry found by `entryOf`.
template <typename EntryOf>
std::optional<std::string> identifierAt(const std::string& url, EntryOf&& entryOf) {
    if (isEntry(url)) {
        if (auto entry = entryOf(url)) return entry->id;
        return std::nullopt;
    }
    if (auto info = BundleInfo::read(url)) return info->identifier();
    return std::nullopt;
}

AppIdentity identityFor(const std::string& id) {
    return isEntry(id) ? AppIdentity::desktopEntry(id) : AppIdentity::bundle(id);
}

RunningApp runningAppFor(const std::string& id, const std::optional<DesktopEntry>& entry) {
    RunningApp app{identityFor(id), std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt};
    if (app.identity.kind == AppIdentity::Kind::desktopEntry) {
        app.entryID = id;
        if (entry) {
            app.name = entry->name;
            app.startupWMClass = entry->startupWMClass;
        }
    }
    return app;
}

RunningApp runningAppFor(const std::string& id) {
    return runningAppFor(id, isEntry(id) ? DesktopEntries::byID(id) : std::nullopt);
}

// A launch's startup identifier, unique to this process and launch. One that is not to activate its
// app carries the time 0, which window managers take as "do not give it the focus".
std::string newStartupID(bool activates) {
    static std::atomic<unsigned> count{0};
    return "Brellide-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + (activates ? "" : "_TIME0");
}

void onMain(std::function<void()> job) { MainQueue::post(std::move(job)); }

using App = LaunchFlow::App;

// Whether the app runs now, as the desktop tells it: a look the X server did not answer in time is
// made once more at once, and when that goes unanswered too, nothing is told.
struct RunningNow {
    bool told = false;
    std::optional<App> app;
};

RunningNow runningNow(const std::string& id) {
    RunningApp real = runningAppFor(id);
    auto copies = AppIdentities::runningAsRead(real.identity, AppWindows::patience);
    if (!copies) copies = AppIdentities::runningAsRead(real.identity, AppWindows::patience);
    if (!copies) return {};
    if (copies->empty()) return {true, std::nullopt};
    if (!real.name && real.identity.kind == AppIdentity::Kind::bundle)
        if (auto process = Processes::runningApp(copies->front().pid); process && process->bundlePath)
            real.name = process->bundlePath->stem().string();
    return {true, App{copies->front().pid, real.name, real}};
}

// Starts the app at `url` as an argument vector, never through a shell; its first window is set into
// the box before it shows.
std::variant<App, std::string> startApp(const std::string& url, bool activates, const Rect& box) {
    const std::string startupID = newStartupID(activates);
    // Kept past this call only for a program that was started: a failed launch leaves no watch behind.
    const auto early = EarlyPlacement::watch(box, {{}, startupID});
    if (isEntry(url)) {
        const auto entry = entryAt(url);
        if (!entry) return "no installed application has the desktop entry " + fileNameOf(url);
        const auto launched = AppLaunch::launch(entry->id, {.startupID = startupID});
        if (auto* problem = std::get_if<std::string>(&launched)) return *problem;
        RunningApp real = runningAppFor(entry->id, entry);
        real.startupID = startupID;
        real.spawned = std::get<AppLaunch::Launched>(launched).pid.value_or(0);
        early->addProcess(real.spawned);
        EarlyPlacement::keep(early);
        return App{real.spawned, real.name, real};
    }
    const auto info = BundleInfo::read(url);
    const auto id = info ? info->identifier() : std::nullopt;
    const auto executable = info ? info->stringForKey("CFBundleExecutable") : std::nullopt;
    if (!id || !executable) return fileNameOf(url) + " is not an application bundle";
    const auto started = Processes::launchDetached(fs::path(url) / "Contents" / "MacOS" / *executable);
    if (auto* problem = std::get_if<std::string>(&started)) return *problem;
    RunningApp real = runningAppFor(*id);
    real.name = stemOf(url);
    real.spawned = std::get<pid_t>(started);
    early->addProcess(real.spawned);
    EarlyPlacement::keep(early);
    return App{real.spawned, real.name, real};
}

// Brings a running app forward: its front window here, activated.
void activate(const RunningApp& app) {
    auto windows = AppWindows::ordinaryHere(app);
    if (!windows || windows->empty()) return;
    AXUIElement front = windows->front().element;
    front.setMessagingTimeout(static_cast<float>(AppWindows::patience));
    AXWindows::raise(front);
}

}  // namespace

LaunchFlow::Seams LaunchFlow::Seams::live() {
    // Programs show their menus on the accessibility bus only while the desktop says it is on.
    static std::once_flag switched;
    std::call_once(switched, [] {
        askingQueue().async([] {
            if (AtSpi::switchOn()) Log::write(LogMessage("accessibility switched on, so that apps show their menus to be asked for new windows"));
        });
    });
    Seams s;
    s.launcherIsOpen = [] { return false; };
    s.openCount = [] { return 0; };
    s.closeLauncher = [] {};
    s.isDrawing = [] { return false; };
    s.couldNot = [](BoxFailure, const std::string&, const Rect&, bool) {};
    s.placed = [] {};
    s.beep = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    };
    // What Return asks at once is read from the table of running apps and installed entries, never
    // from the X server, /proc or the entries' files; only an entry the desktop does not list is read.
    const auto table = RunningApps::shared();
    s.bundleID = [table](const std::string& url) {
        return identifierAt(url, [&](const std::string& at) { return table->entryAt(at); });
    };
    s.nameOf = [table](const std::string& url) {
        if (isEntry(url)) {
            if (const auto entry = table->entryAt(url); entry && !entry->name.empty()) return entry->name;
            const auto read = DesktopEntries::at(url);
            if (const auto* entry = std::get_if<DesktopEntry>(&read); entry && !entry->name.empty()) return entry->name;
        }
        return stemOf(url);
    };
    s.mayOpen = [bundleID = s.bundleID, beep = s.beep](const std::string& url) {
        if (!TestHook::isTestBuild()) return true;
        if (const auto id = bundleID(url)) {
            if (id->starts_with(testsOwnPrefix)) return true;
        } else {
            std::error_code ec;
            if (!fs::exists(url, ec)) return true;
        }
        const std::string file = fileNameOf(url);
        Log::write(LogMessage("test build: ", file, " is not one of the tests' own apps; not opened"));
        beep();
        return false;
    };
    s.running = [table](const std::string& id) -> std::optional<App> {
        RunningApp real = runningAppFor(id, isEntry(id) ? table->entryWithID(id) : std::nullopt);
        const auto copies = table->copiesOf(real.identity);
        // An app the desktop cannot tell about is neither started again nor asked: without its
        // application it counts as not answering.
        if (!copies) {
            Log::write(LogMessage("could not tell whether ", real.name.value_or(id), " runs: the desktop did not answer in time"));
            return App{0, real.name, std::nullopt};
        }
        if (copies->empty()) return std::nullopt;
        if (!real.name) real.name = copies->front().bundleName;
        return App{copies->front().pid, real.name, real};
    };
    s.readWindows = [](const App& app, WindowsRead done) {
        if (!app.real) return done(std::nullopt, {}, {});
        askingQueue().async([real = *app.real, done = std::move(done)]() mutable {
            auto here = AppWindows::ordinaryHere(real);
            if (!here) here = AppWindows::ordinaryHere(real);
            std::optional<WindowNumbers> listedByApp;
            if (here) {
                listedByApp.emplace();
                for (const auto& w : *here)
                    if (w.facts.number != 0) listedByApp->insert(w.facts.number);
            }
            auto listed = AppWindows::listed(real);
            onMain([done = std::move(done), listedByApp = std::move(listedByApp), listed = std::move(listed)] {
                done(listedByApp, listed.listed, listed.onAnotherDesktop);
            });
        });
    };
    s.open = [](const std::string& url, bool hidden, const Rect& box, Opened done) {
        askingQueue().async([url, hidden, box, done = std::move(done)]() mutable {
            // An app that runs already is brought forward rather than started a second time, and one
            // the desktop cannot tell about is not started either.
            std::variant<App, std::string> opened = std::string();
            const auto id = identifierAt(url, entryAt);
            const RunningNow already = id && !hidden ? runningNow(*id) : RunningNow{true, std::nullopt};
            if (!already.told) {
                opened = std::string("the desktop did not say in time whether it runs already, so it was not started again");
            } else if (already.app) {
                activate(*already.app->real);
                opened = *already.app;
            } else {
                opened = startApp(url, !hidden, box);
            }
            onMain([done = std::move(done), opened = std::move(opened)] {
                if (auto* app = std::get_if<App>(&opened)) done(*app, std::nullopt);
                else done(std::nullopt, std::get<std::string>(opened));
            });
        });
    };
    s.askForNewWindow = [](const App& app, const Rect& box, std::function<void(NewWindowRequest)> done) {
        if (!app.real) return done(NewWindowRequest::unreachable());
        askingQueue().async([real = *app.real, box, done = std::move(done)]() mutable {
            // The new window comes from the app's own processes, or from the launch of its action.
            EarlyPlacement::Launch launch{{}, real.startupID};
            if (real.spawned > 0) launch.pids.insert(real.spawned);
            for (const auto& copy : AppIdentities::runningAs(real.identity, AppWindows::patience)) launch.pids.insert(copy.pid);
            const auto early = EarlyPlacement::watch(box, std::move(launch));
            auto answer = AppMenus::pressNewWindow(real);
            // Only a pressed command brings a window to set into the box: any other answer leaves no
            // watch that would take a window the app opens later.
            if (answer.which == NewWindowRequest::Kind::pressed) EarlyPlacement::keep(early);
            onMain([done = std::move(done), answer] { done(answer); });
        });
    };
    s.after = [](double seconds, std::function<void()> action) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), QCoreApplication::instance(), std::move(action));
    };
    s.place = [](const Placing& placing, std::function<void(PlacerOutcome)> done) { return placeLive(placing, std::move(done)); };
    return s;
}

}  // namespace ulv::zentrel
