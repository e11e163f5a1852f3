// The workspace on Linux: running suite apps from /proc, each pinned by pidfds from the moment it is
// first seen, launched detached, asked to quit with SIGTERM, and located among the copies the desktop
// knows.
#include "MarrowickKit/Seams/SystemSeams.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/SuiteLaunch.h"
#include "CommonKit/Link/SuiteSignature.h"
#include "MarrowickCore/Catalogue/AppLocation.h"
#include "MarrowickKit/Seams/FileManager.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/ProcessHandle.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Places/Places.h"
#include "Platform/Session/SessionWatch.h"


#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <system_error>

namespace ulv::marrowick {

namespace fs = std::filesystem;

struct SystemWorkspace::Seen {
    Processes::Identity identity;
    ProcessHandle handle;
    std::unique_ptr<ProcessEndSource> end;

    explicit Seen(const Processes::Identity& identity) : identity(identity), handle(identity.pid) {}
};

SystemWorkspace::SystemWorkspace() : SystemWorkspace(&SystemWorkspace::knownCopies) {}

SystemWorkspace::SystemWorkspace(Known known)
    : known_(std::move(known)), queue_(std::make_unique<SerialQueue>("suite.status")) {}

SystemWorkspace::~SystemWorkspace() {
    // The look under way ends before what it reads goes.
    queue_->stop();
}

namespace {

// The processes of bundles that name an identifier, ended ones left out; any thread.
std::vector<Processes::RunningApp> runningBundles() {
    auto now = Processes::runningApps();
    std::erase_if(now, [](const Processes::RunningApp& app) { return app.terminated || !app.bundleIdentifier; });
    return now;
}

// The bundle is there and sealed as the suite's app of that identifier; any thread.
bool isSealedSuites(const std::string& bundle, const std::string& bundleID) {
    std::error_code error;
    return fs::exists(bundle, error) && SuiteSignature::isSuites(bundle, bundleID);
}

}  // namespace

void SystemWorkspace::rescan() {
    MainThread::assertOn();
    ++scans_;
    takeIn(runningBundles());
}

void SystemWorkspace::takeIn(std::vector<Processes::RunningApp> now) {
    MainThread::assertOn();
    scanned_ = true;
    std::set<std::int32_t> pids;
    bool changed = false;
    for (const auto& app : now) {
        pids.insert(app.identity.pid);
        auto it = seen_.find(app.identity.pid);
        if (it != seen_.end() && it->second->identity == app.identity) continue;
        changed = true;
        auto seen = std::make_unique<Seen>(app.identity);
        std::weak_ptr<bool> alive = alive_;
        seen->end = std::make_unique<ProcessEndSource>(app.identity.pid, [this, alive] {
            // Its records go at the rescan, not inside the end source's own call.
            MainQueue::post([this, alive] {
                if (alive.lock()) {
                    rescan();
                    tellChanged();
                }
            });
        });
        // Both descriptors were opened after the scan: they count only if they pin the process that
        // was scanned, not one that took its pid since.
        if (Processes::isSameProcess(app.identity)) seen_[app.identity.pid] = std::move(seen);
        else seen_.erase(app.identity.pid);
    }
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (pids.contains(it->first)) {
            ++it;
        } else {
            it = seen_.erase(it);
            changed = true;
        }
    }
    std::erase_if(now, [&](const Processes::RunningApp& app) { return !seen_.contains(app.identity.pid); });
    running_ = std::move(now);
    if (changed) tellChanged();
}

void SystemWorkspace::lookSoon() {
    MainThread::assertOn();
    if (looking_) {
        lookAgain_ = true;
        return;
    }
    looking_ = true;
    std::vector<ManagedApp> apps;
    for (const auto& [bundleID, app] : located_) apps.push_back(app);
    std::weak_ptr<bool> alive = alive_;
    queue_->async([this, alive, apps = std::move(apps), known = known_, scans = scans_] {
        Look look;
        look.scans = scans;
        look.running = runningBundles();
        for (const auto& app : apps) look.locations[app.bundleID] = locate(app, known);
        MainQueue::post([this, alive, look = std::move(look)]() mutable {
            if (alive.lock()) looked(std::move(look));
        });
    });
}

void SystemWorkspace::looked(Look look) {
    MainThread::assertOn();
    looking_ = false;
    // A scan made here since the look began (a launch, an end) knows better than the look.
    if (look.scans == scans_) takeIn(std::move(look.running));
    bool moved = false;
    for (auto& [bundleID, where] : look.locations) {
        auto& kept = locations_[bundleID];
        if (kept != where) moved = true;
        kept = std::move(where);
    }
    if (lookAgain_) {
        lookAgain_ = false;
        lookSoon();
    }
    if (moved && locationsChanged_) locationsChanged_();
}

void SystemWorkspace::tellChanged() {
    if (!changed_ || telling_) return;
    telling_ = true;
    std::weak_ptr<bool> alive = alive_;
    MainQueue::post([this, alive] {
        if (!alive.lock()) return;
        MainThread::assertOn();
        telling_ = false;
        if (auto changed = changed_) changed();
    });
}

std::vector<AppProcess> SystemWorkspace::processes(const std::string& bundleID) {
    MainThread::assertOn();
    // The first read waits for /proc, as there is nothing to answer from yet; every later one
    // answers from the last look and asks for the next.
    if (!scanned_) rescan();
    else lookSoon();
    std::vector<AppProcess> found;
    for (const auto& app : running_)
        if (app.bundleIdentifier == bundleID)
            found.push_back(AppProcess{app.identity.pid, bundleID, app.bundlePath ? std::optional(app.bundlePath->string()) : std::nullopt});
    return found;
}

bool SystemWorkspace::exists(std::int32_t pid) {
    // A process of another user refuses the signal but is there all the same.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

void SystemWorkspace::watchRunningApps(std::function<void()> changed) {
    MainThread::assertOn();
    changed_ = std::move(changed);
    if (!names_.empty()) return;
    // A suite app holds its bus name while it runs, so the bus tells of its start and end at once;
    // every flavor's, since a hub may see copies of another flavor running.
    std::weak_ptr<bool> alive = alive_;
    for (auto app : Suite::allCases)
        for (auto flavor : {Suite::Flavor::release, Suite::Flavor::development, Suite::Flavor::test})
            names_.push_back(std::make_unique<BusName::Watcher>(Suite::identifier(app, flavor), [this, alive](bool) {
                if (!alive.lock()) return;
                rescan();
                tellChanged();
            }));
    rescan();
}

void SystemWorkspace::watchPowerOff(std::function<void()> poweringOff) {
    MainThread::assertOn();
    session_ = std::make_unique<SessionWatch>([poweringOff = std::move(poweringOff)](SessionWatch::Event event) {
        MainThread::assertOn();
        if (event == SessionWatch::Event::willPowerOff) poweringOff();
    });
}

void SystemWorkspace::watchLocations(std::function<void()> changed) {
    MainThread::assertOn();
    locationsChanged_ = std::move(changed);
}

std::optional<std::string> SystemWorkspace::locate(const ManagedApp& app, const Known& known) {
    const AppLocation::Folders folders{Places::volumesFolders(), {Places::dataHome() + "/Trash"}};
    auto exists = [&](const std::string& path) { return isSealedSuites(path, app.bundleID); };
    return AppLocation::find(app, Suite::flavor(), MainBundle::bundlePath().value_or(""), known, exists, folders);
}

std::optional<std::string> SystemWorkspace::location(const ManagedApp& app) {
    MainThread::assertOn();
    const auto kept = locations_.find(app.bundleID);
    if (kept != locations_.end()) {
        lookSoon();
        return kept->second;
    }
    // An app asked of for the first time is found at once; from then on it is looked for in the background.
    located_.insert_or_assign(app.bundleID, app);
    auto found = locate(app, known_);
    locations_[app.bundleID] = found;
    return found;
}

std::vector<std::string> SystemWorkspace::knownCopies(const std::string& bundleID) {
    std::vector<std::string> copies;
    auto add = [&](const std::string& bundle) {
        if (std::find(copies.begin(), copies.end(), bundle) != copies.end()) return;
        auto info = BundleInfo::read(bundle);
        if (info && info->identifier() == bundleID) copies.push_back(bundle);
    };
    // The entries the suite's installs write start the bundle's executable.
    for (const auto& entry : DesktopEntries::all())
        if (auto root = Bundle::bundleRootOf(entry.executable)) add(*root);
    for (const auto& applications : Places::applicationsFolders()) {
        for (const auto& folder : {applications + "/" + std::string(Suite::appsFolderName), applications}) {
            std::error_code error;
            std::vector<std::string> bundles;
            for (const auto& item : fs::directory_iterator(folder, error))
                if (item.path().extension() == ".app") bundles.push_back(item.path().string());
            // The folder's own order is no order at all.
            std::sort(bundles.begin(), bundles.end());
            for (const auto& bundle : bundles) add(bundle);
        }
    }
    return copies;
}

void SystemWorkspace::openApplication(const std::string& bundle, const std::vector<std::string>& arguments,
                                      std::function<void(std::optional<std::string>)> done) {
    MainThread::assertOn();
    std::optional<std::string> problem;
    // A bundle is opened only when it is sealed by this suite's maker as the app its information
    // names, and the program started is the one its seal was checked for.
    const auto info = BundleInfo::read(bundle);
    const auto identifier = info ? info->identifier() : std::nullopt;
    if (!identifier) {
        problem = "The application can't be opened because its bundle names no identifier.";
    } else {
        auto started = SuiteLaunch::start(bundle, *identifier, arguments);
        if (auto* text = std::get_if<std::string>(&started)) problem = *text;
    }
    // The new process is in /proc once it runs its program, which the launch has waited for.
    if (!problem) rescan();
    MainQueue::post([done = std::move(done), problem] {
        MainThread::assertOn();
        done(problem);
    });
}

void SystemWorkspace::terminate(std::int32_t pid) {
    MainThread::assertOn();
    rescan();
    // Only a running app seen earlier is signalled, through the handle that pins it.
    if (auto it = seen_.find(pid); it != seen_.end()) it->second->handle.signal(SIGTERM);
}

void SystemWorkspace::handOver(const std::string& bundleID) { Activation::handOver(bundleID); }

void SystemWorkspace::reveal(const std::string& file) { FileManager::reveal(file); }

void SystemWorkspace::openFolder(const std::string& folder) { FileManager::openFolder(folder); }

bool SystemWorkspace::isSuites(const std::string& bundle, const std::string& bundleID) {
    return isSealedSuites(bundle, bundleID);
}

}  // namespace ulv::marrowick
