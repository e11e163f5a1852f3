// The seams as the running hub has them: processes from /proc with their ends and signals through
// pidfds, notices on the session bus, statuses from the shared suite domain, and the main loop's time.
#pragma once

#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonKit/Notices/NoticePosters.h"
#include "MarrowickKit/Seams/Seams.h"
#include "Platform/Processes/Processes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ulv {
class ProcessEndSource;
class ProcessHandle;
class SerialQueue;
class SessionWatch;
class Timer;
namespace BusName { class Watcher; }
namespace Notices { class Observer; }
}  // namespace ulv

namespace ulv::marrowick {

class SystemWorkspace final : public Workspace {
public:
    // What the location of an app is chosen from, apart from the rules: the platform's known copies of
    // a bundle identifier. The live one reads the suite's desktop entries and the fixed places.
    using Known = std::function<std::vector<std::string>(const std::string& bundleID)>;

    SystemWorkspace();
    explicit SystemWorkspace(Known known);
    ~SystemWorkspace() override;
    SystemWorkspace(const SystemWorkspace&) = delete;
    SystemWorkspace& operator=(const SystemWorkspace&) = delete;

    std::vector<AppProcess> processes(const std::string& bundleID) override;
    bool exists(std::int32_t pid) override;
    void watchRunningApps(std::function<void()> changed) override;
    void watchLocations(std::function<void()> changed) override;
    void watchPowerOff(std::function<void()> poweringOff) override;
    std::optional<std::string> location(const ManagedApp& app) override;
    void whenLocated(const std::vector<ManagedApp>& apps, std::function<void()> ready) override;
    void openApplication(const std::string& bundle, const std::vector<std::string>& arguments,
                         std::function<void(std::optional<std::string>)> done) override;
    void terminate(std::int32_t pid) override;
    void handOver(const std::string& bundleID) override;
    void reveal(const std::string& file) override;
    void openFolder(const std::string& folder) override;
    bool isSuites(const std::string& bundle, const std::string& bundleID) override;

    // The copies of a bundle the desktop knows: the bundles that desktop entries start, then those in
    // the user's and the system's Applications and their "Ulvastra Apps", each once, in that order.
    static std::vector<std::string> knownCopies(const std::string& bundleID);

private:
    struct Seen;
    // A bundle and the identifier its seal is read for.
    using Check = std::pair<std::string, std::string>;
    // What one look in the background found: the running suite apps, each asked app's bundle, and
    // the seals of the running copies of those found nowhere else and of the bundles asked of.
    struct Look {
        std::vector<Processes::RunningApp> running;
        std::map<std::string, std::optional<std::string>> locations;
        std::map<Check, bool> sealed;
        // The scans made here before it began.
        std::uint64_t scans = 0;
    };
    // Looks at /proc afresh: a process first seen gets its pidfds, one gone loses them.
    void rescan();
    // Takes in the running apps one scan found.
    void takeIn(std::vector<Processes::RunningApp> now);
    // The change callback, once for a burst of causes, from the main queue.
    void tellChanged();
    // Asks for a look in the background, one at a time: one asked meanwhile follows the one under way.
    void lookSoon();
    void looked(Look look);
    // The bundle of the app, found from the copies the desktop knows and the suite's signature check;
    // any thread.
    static std::optional<std::string> locate(const ManagedApp& app, const Known& known);

    Known known_;
    // Reads answer from the last look and ask for the next, which runs on the status queue, so that no
    // read waits for /proc, the desktop entries, the folders or the bundles' stamps.
    bool scanned_ = false;
    std::uint64_t scans_ = 0;
    std::map<std::string, ManagedApp> located_;
    std::map<std::string, std::optional<std::string>> locations_;
    std::map<Check, bool> sealed_;
    std::set<Check> toCheck_;
    // Each waits until every app it names has an answer.
    std::vector<std::pair<std::set<std::string>, std::function<void()>>> waitingForLocations_;
    bool looking_ = false;
    bool lookAgain_ = false;
    std::function<void()> locationsChanged_;
    std::vector<Processes::RunningApp> running_;
    // By pid; an entry names the process it was opened for, never a later one with its pid.
    std::map<std::int32_t, std::unique_ptr<Seen>> seen_;
    std::function<void()> changed_;
    std::vector<std::unique_ptr<BusName::Watcher>> names_;
    std::unique_ptr<SessionWatch> session_;
    bool telling_ = false;
    // Near the end, so that they go before what their jobs use: their threads are joined first.
    std::unique_ptr<SerialQueue> queue_;
    std::unique_ptr<SerialQueue> launches_;
    // Last, so that it goes first: what the main queue still holds for this object then does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class DistributedMessenger final : public Messenger {
public:
    DistributedMessenger();
    ~DistributedMessenger() override;
    using Messenger::post;
    void post(const std::string& name, const std::optional<std::string>& object,
              const std::optional<Plist::Dictionary>& userInfo) override;
    void observe(const std::string& name, std::function<void(const Plist::Dictionary&)> handler) override;
    void observeFrom(const std::string& name, const std::string& poster,
                     std::function<void(const Plist::Dictionary&)> handler) override;

private:
    std::vector<std::unique_ptr<Notices::Observer>> observers_;
    // Told to the weighings, which may end after this messenger.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SavedStatus final : public StatusReader {
public:
    // Reads and writes the shared suite domains through `store`, which outlives this object.
    explicit SavedStatus(SuiteStateStore& store);
    SavedStatus();
    Plist::Dictionary said(const std::string& bundleID) override;
    void leaveTourReset(const std::string& bundleID) override;

private:
    std::unique_ptr<SuiteStatePreferences> own_;
    SuiteStateStore& store_;
};

class MainClock final : public HubClock {
public:
    MainClock();
    ~MainClock() override;
    MainClock(const MainClock&) = delete;
    MainClock& operator=(const MainClock&) = delete;
    Date now() override;
    void after(double seconds, std::function<void()> action) override;

private:
    // Each waits until it fires, then goes; those still waiting go with the clock.
    std::map<std::uint64_t, std::unique_ptr<Timer>> timers_;
    std::uint64_t made_ = 0;
};

}  // namespace ulv::marrowick
