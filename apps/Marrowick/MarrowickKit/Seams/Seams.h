// The five seams through which the managed apps reach the platform, and the running process the
// workspace reports. Every operation is called on the main thread, and every callback arrives there.
#pragma once

#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Goings/CrashNotice.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick {

// One running process of an app.
struct AppProcess {
    std::int32_t pid = 0;
    // The identifier it was found under, not the one the running app reports.
    std::string bundleID;
    // Absent when the platform reports none.
    std::optional<std::string> bundleURL;

    // The bundle's file name (Dulmere.app); empty without a bundle location.
    std::string bundle() const;

    friend bool operator==(const AppProcess&, const AppProcess&) = default;
};

class Workspace {
public:
    virtual ~Workspace() = default;
    // Possibly empty; in the platform's order.
    virtual std::vector<AppProcess> processes(const std::string& bundleID) = 0;
    // True also for a process of another user.
    virtual bool exists(std::int32_t pid) = 0;
    // After every change of the running applications; a second call replaces the first callback.
    virtual void watchRunningApps(std::function<void()> changed) = 0;
    // After a change of the bundles `location` gives, found later than it was asked; a second call
    // replaces the first callback.
    virtual void watchLocations(std::function<void()> changed) = 0;
    virtual void watchPowerOff(std::function<void()> poweringOff) = 0;
    // The bundle to use, or none when no copy passes the location rules and the signature check, or
    // while the app has not been looked for yet (the answer then comes as a change of the locations).
    virtual std::optional<std::string> location(const ManagedApp& app) = 0;
    // Looks for the apps' bundles, and the running copies of those it finds none of, in the
    // background; `ready` runs once on the main thread when `location` and `isSuites` answer for
    // each of them from what was found, inside the call when they already do.
    virtual void whenLocated(const std::vector<ManagedApp>& apps, std::function<void()> ready) = 0;
    // `done` runs once, later: none when the app was opened, else the error's description.
    virtual void openApplication(const std::string& bundle, const std::vector<std::string>& arguments,
                                 std::function<void(std::optional<std::string>)> done) = 0;
    // The polite quit: the app may take its time or refuse.
    virtual void terminate(std::int32_t pid) = 0;
    // Lets the app take activation from the hub.
    virtual void handOver(const std::string& bundleID) = 0;
    // Shows the file selected in the file manager.
    virtual void reveal(const std::string& file) = 0;
    virtual void openFolder(const std::string& folder) = 0;
    // The bundle is there and the suite's signature check accepts it for that identifier; a running
    // copy is never launched on less. A bundle not yet checked is refused until its check is in,
    // which comes as a change of the locations.
    virtual bool isSuites(const std::string& bundle, const std::string& bundleID) = 0;
};

class Messenger {
public:
    virtual ~Messenger() = default;
    virtual void post(const std::string& name, const std::optional<std::string>& object,
                      const std::optional<Plist::Dictionary>& userInfo) = 0;
    // For every such notice from any sender, for the life of the process; an empty dictionary when it
    // carries no user information.
    virtual void observe(const std::string& name, std::function<void(const Plist::Dictionary&)> handler) = 0;
    // The same, for only the notices a process of the app `poster` (its bundle identifier) posted,
    // weighed as a suite link peer is and at a small rate: what an app says of itself, which any
    // other program on the bus could otherwise say in its name.
    virtual void observeFrom(const std::string& name, const std::string& poster,
                             std::function<void(const Plist::Dictionary&)> handler) = 0;

    void post(const std::string& name, const std::string& object) { post(name, object, std::nullopt); }
};

class StatusReader {
public:
    virtual ~StatusReader() = default;
    // What the app last published, its tour read as still to do while a tour reset waits for it;
    // empty when it published none or something unreadable.
    virtual Plist::Dictionary said(const std::string& bundleID) = 0;
    virtual void leaveTourReset(const std::string& bundleID) = 0;
};

class HubClock {
public:
    virtual ~HubClock() = default;
    virtual Date now() = 0;
    // Runs once, on the main thread, never inside the call. It cannot be cancelled: an action that may
    // be overtaken keeps a token or a time and compares it when it runs, and holds its owner weakly.
    virtual void after(double seconds, std::function<void()> action) = 0;
};

// One search for the crash report of a process that went.
class CrashSearch {
public:
    virtual ~CrashSearch() = default;
    virtual void start() = 0;
    // Ends the search after one last look.
    virtual std::optional<CrashNotice> finish() = 0;
};

// The app, its bundle's file name (empty without one), its process, when it went, and the callback
// that gets what the search found, on the main thread.
using CrashSearchFactory = std::function<std::shared_ptr<CrashSearch>(
    const ManagedApp& app, const std::string& bundle, std::int32_t pid, Date wentAt,
    std::function<void(std::optional<CrashNotice>)> found)>;

}  // namespace ulv::marrowick
