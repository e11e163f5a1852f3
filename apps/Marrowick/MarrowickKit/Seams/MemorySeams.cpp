// The in-memory seams: what the hub asked is kept in order, and nothing happens until a test says so.
#include "MarrowickKit/Seams/MemorySeams.h"

#include <algorithm>

namespace ulv::marrowick {

std::vector<AppProcess> MemoryWorkspace::processes(const std::string& bundleID) {
    std::vector<AppProcess> found;
    for (const auto& process : running)
        if (process.bundleID == bundleID)
            found.push_back(process);
    return found;
}

bool MemoryWorkspace::exists(std::int32_t pid) {
    return lingering.contains(pid) ||
           std::any_of(running.begin(), running.end(), [&](const AppProcess& p) { return p.pid == pid; });
}

std::optional<std::string> MemoryWorkspace::location(const ManagedApp& app) {
    locationsAsked.push_back(app.bundleID);
    const auto found = locations.find(app.bundleID);
    if (found == locations.end())
        return std::nullopt;
    return found->second;
}

void MemoryWorkspace::whenLocated(const std::vector<ManagedApp>&, std::function<void()> ready) {
    if (locating)
        waitingForLocations.push_back(std::move(ready));
    else
        ready();
}

void MemoryWorkspace::located() {
    locating = false;
    auto waiting = std::move(waitingForLocations);
    waitingForLocations.clear();
    for (auto& ready : waiting)
        ready();
}

void MemoryWorkspace::openApplication(const std::string& bundle, const std::vector<std::string>& arguments,
                                      std::function<void(std::optional<std::string>)> done) {
    opened.push_back({bundle, arguments});
    opensWaiting.push_back(std::move(done));
}

void MemoryWorkspace::end(std::int32_t pid) {
    std::erase_if(running, [&](const AppProcess& p) { return p.pid == pid; });
}

void MemoryWorkspace::changed() {
    if (runningChanged_)
        runningChanged_();
}

void MemoryWorkspace::powerOff() {
    if (poweringOff_)
        poweringOff_();
}

void MemoryWorkspace::finishOpen(std::optional<std::string> error) {
    if (opensWaiting.empty())
        return;
    auto done = std::move(opensWaiting.front());
    opensWaiting.erase(opensWaiting.begin());
    done(std::move(error));
}

void MemoryMessenger::deliver(const std::string& name, const Plist::Dictionary& userInfo) {
    std::vector<std::function<void(const Plist::Dictionary&)>> handlers;
    const auto [first, last] = fromPoster_.equal_range(name);
    for (auto it = first; it != last; ++it)
        if (name.starts_with(it->second.first + "."))
            handlers.push_back(it->second.second);
    for (const auto& handler : handlers)
        handler(userInfo);
    deliverForged(name, userInfo);
}

void MemoryMessenger::deliverForged(const std::string& name, const Plist::Dictionary& userInfo) {
    const auto [first, last] = observers_.equal_range(name);
    std::vector<std::function<void(const Plist::Dictionary&)>> handlers;
    for (auto it = first; it != last; ++it)
        handlers.push_back(it->second);
    for (const auto& handler : handlers)
        handler(userInfo);
}

std::vector<std::string> MemoryMessenger::controlWords(const std::string& bundleID) const {
    std::vector<std::string> words;
    const std::string channel = ControlProtocol::channel(bundleID);
    for (const auto& post : posted)
        if (post.name == channel && post.object)
            words.push_back(*post.object);
    return words;
}

Plist::Dictionary MemoryStatusReader::said(const std::string& bundleID) {
    ++reads[bundleID];
    const auto found = statuses.find(bundleID);
    return found == statuses.end() ? Plist::Dictionary{} : found->second;
}

void MemoryClock::after(double seconds, std::function<void()> action) {
    timers_.emplace(std::pair{now_.adding(std::max(seconds, 0.0)), made_++}, std::move(action));
}

void MemoryClock::advance(double seconds) {
    const Date until = now_.adding(seconds);
    while (!timers_.empty() && timers_.begin()->first.first <= until) {
        auto node = timers_.extract(timers_.begin());
        now_ = node.key().first;
        node.mapped()();
    }
    now_ = until;
}

CrashSearchFactory MemoryCrashSearches::factory() {
    return [this](const ManagedApp& app, const std::string& bundle, std::int32_t pid, Date wentAt,
                  std::function<void(std::optional<CrashNotice>)> found) {
        auto search = std::make_shared<Search>();
        search->app = app;
        search->bundle = bundle;
        search->pid = pid;
        search->wentAt = wentAt;
        search->found = std::move(found);
        searches.push_back(search);
        return search;
    };
}

MemoryCrashSearches::Search* MemoryCrashSearches::of(std::int32_t pid) {
    for (auto it = searches.rbegin(); it != searches.rend(); ++it)
        if ((*it)->pid == pid)
            return it->get();
    return nullptr;
}

bool MemoryTourQueue::appsWent(const std::set<std::string>& bundleIDs) {
    wentSets.push_back(bundleIDs);
    if (showing && bundleIDs.contains(*showing)) {
        showing.reset();
        return true;
    }
    return false;
}

std::vector<QAction*> MemoryHubMenu::items() {
    for (const auto& app : source.catalogue) {
        source.status(app);
        source.status(app);
    }
    return {};
}

std::optional<MenuSnapshot> MemoryHubMenu::snapshot(const std::string& bundleID) const {
    const auto found = snapshots.find(bundleID);
    if (found == snapshots.end())
        return std::nullopt;
    return found->second;
}

bool MemoryHubMenu::took(const std::optional<MenuSnapshot>& snapshot, const ManagedApp& app) {
    const auto found = snapshots.find(app.bundleID);
    const bool differs = found == snapshots.end() ? bool(snapshot) : !snapshot || !(found->second == *snapshot);
    if (snapshot)
        snapshots[app.bundleID] = *snapshot;
    else
        snapshots.erase(app.bundleID);
    return differs;
}

void MemoryKeysRequests::request(const SuiteKeys::Keys&, const KeysList::Row::Key& row, const ManagedApp& app,
                                 Send send, Done done) {
    if (waits.contains(row))
        return done("Waiting for " + app.name + " to respond.");
    waits.emplace(row, std::move(done));
    send({{std::string(ControlProtocol::SetKeys::id), Plist(row.id)}}, [](LinkResult) {});
}

void MemoryKeptCurrent::look() {
    source.readingOnce([&] {
        source.askForReports();
        auto registered = windows;
        for (const auto& [owner, window] : registered)
            if (window.isSeen())
                window.redraw();
    });
}

Neighbours MemoryNeighbours::neighbours() {
    Neighbours made;
    made.keysRequests = [this](HubClock&) {
        auto made = std::make_unique<MemoryKeysRequests>();
        keys = made.get();
        return made;
    };
    made.tours = [this](TourQueue::Source source, HubClock&) {
        auto made = std::make_unique<MemoryTourQueue>(std::move(source));
        tours = made.get();
        return made;
    };
    made.hubMenu = [this](HubMenu::Source source) {
        auto made = std::make_unique<MemoryHubMenu>(std::move(source));
        menu = made.get();
        return made;
    };
    made.folders.answerFound = [this](std::function<std::optional<std::string>(Suite::App)> answer) {
        found = std::move(answer);
    };
    made.folders.testFoldersSet = [] { return false; };
    made.folders.installed = [](Suite::App) { return std::string(); };
    made.keptCurrent = [this](KeptCurrent::Source source, HubClock&) {
        auto made = std::make_unique<MemoryKeptCurrent>(std::move(source));
        kept = made.get();
        return made;
    };
    made.folders.carried = [this](Suite::App app) -> std::optional<std::string> {
        const auto found = carried.find(app);
        return found == carried.end() ? std::nullopt : std::optional(found->second);
    };
    made.folders.quits = [](const std::set<Suite::App>&, std::optional<Suite::App>) { return SuiteSetup::QuitPlan{}; };
    made.folders.install = [this](const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan&,
                                  std::function<void(std::vector<std::string>)> done) {
        installs.emplace_back(apps, std::move(done));
    };
    made.folders.suiteIsQuitting = [this] { return suiteIsQuitting; };
    made.placementReason = [this] { return placementReason; };
    return made;
}

}  // namespace ulv::marrowick
