// In-memory stand-ins for the five seams and the managed apps' neighbours, shared by the module's
// tests: they record what the hub asked and let a test play the platform's part.
#pragma once

#include "MarrowickKit/Neighbours/Neighbours.h"
#include "MarrowickKit/Seams/Seams.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv::marrowick {

class MemoryWorkspace final : public Workspace {
public:
    struct Opened {
        std::string bundle;
        std::vector<std::string> arguments;
    };

    std::vector<AppProcess> processes(const std::string& bundleID) override;
    bool exists(std::int32_t pid) override;
    void watchRunningApps(std::function<void()> changed) override { runningChanged_ = std::move(changed); }
    void watchLocations(std::function<void()> changed) override { locationsChanged_ = std::move(changed); }
    void watchPowerOff(std::function<void()> poweringOff) override { poweringOff_ = std::move(poweringOff); }
    std::optional<std::string> location(const ManagedApp& app) override;
    void whenLocated(const std::vector<ManagedApp>& apps, std::function<void()> ready) override;
    void openApplication(const std::string& bundle, const std::vector<std::string>& arguments,
                         std::function<void(std::optional<std::string>)> done) override;
    void terminate(std::int32_t pid) override { terminated.push_back(pid); }
    void handOver(const std::string& bundleID) override { handedOver.push_back(bundleID); }
    void reveal(const std::string& file) override { shown.push_back("reveal " + file); }
    void openFolder(const std::string& folder) override { shown.push_back("open " + folder); }
    bool isSuites(const std::string& bundle, const std::string&) override { return signed_.contains(bundle); }

    // The platform's part. A process listed runs; one only in `lingering` exists but is not listed.
    void run(AppProcess process) { running.push_back(std::move(process)); }
    void end(std::int32_t pid);
    // Tells the watcher, as the platform does after a change.
    void changed();
    // Tells the watcher of the locations, as the platform does when it finds a bundle moved later.
    void locationsMoved() {
        if (locationsChanged_) locationsChanged_();
    }
    void powerOff();
    // Runs what waits for the locations, which wait while `locating` is set.
    void located();
    // Completes the earliest open still waiting, with none or an error text.
    void finishOpen(std::optional<std::string> error = std::nullopt);

    std::vector<AppProcess> running;
    std::set<std::int32_t> lingering;
    // Bundle identifier to the bundle the location rules accept; none listed means none accepted.
    std::map<std::string, std::string> locations;
    std::vector<Opened> opened;
    std::vector<std::int32_t> terminated;
    std::vector<std::string> handedOver;
    std::vector<std::string> shown;
    std::vector<std::string> locationsAsked;
    bool locating = false;
    std::vector<std::function<void()>> waitingForLocations;
    // Bundles that pass the signature check.
    std::set<std::string> signed_;
    std::vector<std::function<void(std::optional<std::string>)>> opensWaiting;

private:
    std::function<void()> runningChanged_;
    std::function<void()> locationsChanged_;
    std::function<void()> poweringOff_;
};

class MemoryMessenger final : public Messenger {
public:
    struct Posted {
        std::string name;
        std::optional<std::string> object;
        std::optional<Plist::Dictionary> userInfo;
    };
    using Messenger::post;

    void post(const std::string& name, const std::optional<std::string>& object,
              const std::optional<Plist::Dictionary>& userInfo) override {
        posted.push_back({name, object, userInfo});
    }
    void observe(const std::string& name, std::function<void(const Plist::Dictionary&)> handler) override {
        observers_.emplace(name, std::move(handler));
    }
    void observeFrom(const std::string& name, const std::string& poster,
                     std::function<void(const Plist::Dictionary&)> handler) override {
        fromPoster_.emplace(name, std::pair(poster, std::move(handler)));
    }

    // A notice posted by the app whose identifier begins its name (what that app says of itself).
    void deliver(const std::string& name, const Plist::Dictionary& userInfo = {});
    // The same notice posted by another program: only observers of any poster hear it.
    void deliverForged(const std::string& name, const Plist::Dictionary& userInfo = {});
    // The objects of the control notices posted to one app, in order.
    std::vector<std::string> controlWords(const std::string& bundleID) const;

    std::vector<Posted> posted;

private:
    std::multimap<std::string, std::function<void(const Plist::Dictionary&)>> observers_;
    std::multimap<std::string, std::pair<std::string, std::function<void(const Plist::Dictionary&)>>> fromPoster_;
};

class MemoryStatusReader final : public StatusReader {
public:
    Plist::Dictionary said(const std::string& bundleID) override;
    void leaveTourReset(const std::string& bundleID) override { tourResets.push_back(bundleID); }

    std::map<std::string, Plist::Dictionary> statuses;
    std::map<std::string, int> reads;
    std::vector<std::string> tourResets;
};

// Time stands still until a test moves it; due actions then run in the order of their times.
class MemoryClock final : public HubClock {
public:
    Date now() override { return now_; }
    void after(double seconds, std::function<void()> action) override;

    // Moves time on by `seconds`, running every action that falls due on the way, at its time.
    void advance(double seconds);
    std::size_t waiting() const { return timers_.size(); }

private:
    Date now_{800000000};
    std::uint64_t made_ = 0;
    std::map<std::pair<Date, std::uint64_t>, std::function<void()>> timers_;
};

// Each search waits until the test ends it, or gives `atTheEnd` to `finish()`.
class MemoryCrashSearches {
public:
    struct Search final : CrashSearch {
        ManagedApp app;
        std::string bundle;
        std::int32_t pid = 0;
        Date wentAt;
        std::function<void(std::optional<CrashNotice>)> found;
        bool started = false;
        bool finished = false;
        std::optional<CrashNotice> atTheEnd;

        void start() override { started = true; }
        std::optional<CrashNotice> finish() override {
            finished = true;
            return atTheEnd;
        }
    };

    CrashSearchFactory factory();
    // The search of the latest process with that id.
    Search* of(std::int32_t pid);

    std::vector<std::shared_ptr<Search>> searches;
};

// Sends each request at once and keeps its wait until the test answers it.
class MemoryKeysRequests final : public KeysRequests {
public:
    void request(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, const ManagedApp& app, Send send,
                 Done done) override;
    bool isWaiting(const KeysList::Row::Key& row) const override { return waits.contains(row); }
    void appWent(const std::string& bundleID, const std::string& name) override { went.emplace_back(bundleID, name); }

    std::map<KeysList::Row::Key, Done> waits;
    std::vector<std::pair<std::string, std::string>> went;
};

class MemoryTourQueue final : public TourQueue {
public:
    explicit MemoryTourQueue(Source source) : source(std::move(source)) {}
    bool appsWent(const std::set<std::string>& bundleIDs) override;
    void playNext() override { ++playedNext; }
    void take(const ManagedApp& app) override { taken.push_back(app.bundleID); }
    void appTourEnded(const ManagedApp& app, const Plist::Dictionary& userInfo) override {
        ended.emplace_back(app.bundleID, userInfo);
    }
    void playHubTour() override { ++playedHubTour; }
    void hubTourEnded(TourOutcome outcome) override { hubTourOutcomes.push_back(outcome); }
    void resetAll() override { ++resets; }
    void forgetAppsTours() override { ++forgot; }

    Source source;
    std::optional<std::string> showing;
    int playedNext = 0;
    int playedHubTour = 0;
    int resets = 0;
    int forgot = 0;
    std::vector<TourOutcome> hubTourOutcomes;
    std::vector<std::string> taken;
    std::vector<std::pair<std::string, Plist::Dictionary>> ended;
    std::vector<std::set<std::string>> wentSets;
};

// Its rows are no menu items: making them reads every app's status twice, once for the row and once
// for its submenu, as the real rows may.
class MemoryHubMenu final : public HubMenu {
public:
    explicit MemoryHubMenu(Source source) : source(std::move(source)) {}
    std::vector<QAction*> items() override;
    std::optional<MenuSnapshot> snapshot(const std::string& bundleID) const override;
    bool took(const std::optional<MenuSnapshot>& snapshot, const ManagedApp& app) override;
    void forget(const std::string& bundleID) override { snapshots.erase(bundleID); }
    void refreshOpenMenu(const std::string& bundleID) override { refreshed.push_back(bundleID); }

    Source source;
    std::map<std::string, MenuSnapshot> snapshots;
    std::vector<std::string> refreshed;
};

class MemoryKeptCurrent final : public KeptCurrent {
public:
    explicit MemoryKeptCurrent(Source source) : source(std::move(source)) {}
    void scheduleLook() override { ++looksSet; }
    // One look, as the real one does it 2 s after it was set.
    void look();

    Source source;
    int looksSet = 0;
};

// The neighbours as in-memory objects; each made one is kept here for the test to read.
struct MemoryNeighbours {
    Neighbours neighbours();

    MemoryKeysRequests* keys = nullptr;
    MemoryTourQueue* tours = nullptr;
    MemoryHubMenu* menu = nullptr;
    MemoryKeptCurrent* kept = nullptr;
    // Suite apps the hub carries, with their copies.
    std::map<Suite::App, std::string> carried;
    // Installs started, each waiting for the test to end it with its problems.
    std::vector<std::pair<std::vector<Suite::App>, std::function<void(std::vector<std::string>)>>> installs;
    std::optional<Placement::Reason> placementReason;
    std::optional<std::function<std::optional<std::string>(Suite::App)>> found;
    bool suiteIsQuitting = false;
};

}  // namespace ulv::marrowick
