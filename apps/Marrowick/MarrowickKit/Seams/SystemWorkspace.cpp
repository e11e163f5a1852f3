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
#include <utility>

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
    : known_(std::move(known)), queue_(std::make_unique<SerialQueue>("suite.status")),
      launches_(std::make_unique<SerialQueue>("suite.launch")) {}

SystemWorkspace::~SystemWorkspace() {
    // The look and the launch under way end before what they read goes.
    queue_->stop();
    launches_->stop();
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
    queue_->async([this, alive, apps = std::move(apps), asked = std::exchange(toCheck_, {}), known = known_, scans = scans_] {
        Look look;
        look.scans = scans;
        look.running = runningBundles();
        for (const auto& app : apps) {
            auto where = locate(app, known);
            // A running copy is what is left of an app found nowhere else: its seal is read here,
            // before anyone asks, so that no answer waits for it.
            if (!where)
                for (const auto& running : look.running)
                    if (running.bundleIdentifier == app.bundleID && running.bundlePath)
                        look.sealed.try_emplace({running.bundlePath->string(), app.bundleID});
            look.locations[app.bundleID] = std::move(where);
        }
        for (const auto& check : asked) look.sealed.try_emplace(check);
        for (auto& [check, sealed] : look.sealed) sealed = isSealedSuites(check.first, check.second);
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
    // An app not yet looked for was answered as found nowhere, and a bundle not yet checked as not
    // sealed: only a different answer is a change.
    bool moved = false;
    for (auto& [bundleID, where] : look.locations) {
        auto& kept = locations_[bundleID];
        if (kept != where) moved = true;
        kept = std::move(where);
    }
    const auto accepted = [](const std::map<Check, bool>& table) {
        std::set<Check> found;
        for (const auto& [check, sealed] : table)
            if (sealed) found.insert(check);
        return found;
    };
    if (accepted(sealed_) != accepted(look.sealed)) moved = true;
    sealed_ = std::move(look.sealed);
    std::erase_if(toCheck_, [&](const Check& check) { return sealed_.contains(check); });
    std::vector<std::function<void()>> ready;
    std::erase_if(waitingForLocations_, [&](auto& waiting) {
        const bool answered = std::all_of(waiting.first.begin(), waiting.first.end(),
                                          [&](const std::string& bundleID) { return locations_.contains(bundleID); });
        if (answered) ready.push_back(std::move(waiting.second));
        return answered;
    });
    if (lookAgain_) {
        lookAgain_ = false;
        lookSoon();
    }
    std::weak_ptr<bool> alive = alive_;
    if (moved && locationsChanged_) locationsChanged_();
    for (auto& callback : ready)
        if (alive.lock()) callback();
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
    // Even the first read of an app answers at once: the seals are read in the background only, as
    // each may take seconds to hash.
    located_.insert_or_assign(app.bundleID, app);
    lookSoon();
    const auto kept = locations_.find(app.bundleID);
    return kept != locations_.end() ? kept->second : std::nullopt;
}

void SystemWorkspace::whenLocated(const std::vector<ManagedApp>& apps, std::function<void()> ready) {
    MainThread::assertOn();
    std::set<std::string> wanted;
    for (const auto& app : apps) {
        located_.insert_or_assign(app.bundleID, app);
        if (!locations_.contains(app.bundleID)) wanted.insert(app.bundleID);
    }
    if (wanted.empty()) return ready();
    waitingForLocations_.emplace_back(std::move(wanted), std::move(ready));
    lookSoon();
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
    std::weak_ptr<bool> alive = alive_;
    // The seal is read on a thread of its own: hashing a bundle, or waiting while a look hashes one,
    // holds no window.
    launches_->async([this, alive, bundle, arguments, done = std::move(done)] {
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
        MainQueue::post([this, alive, done, problem] {
            MainThread::assertOn();
            // The new process is in /proc once it runs its program, which the launch has waited for.
            if (!problem && alive.lock()) rescan();
            done(problem);
        });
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
    MainThread::assertOn();
    const Check check{bundle, bundleID};
    if (const auto kept = sealed_.find(check); kept != sealed_.end()) return kept->second;
    toCheck_.insert(check);
    lookSoon();
    return false;
}

}  // namespace ulv::marrowick
