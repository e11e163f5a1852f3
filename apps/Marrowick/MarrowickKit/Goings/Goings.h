// What the hub does when a process of one of the suite's apps ends: how it went, whether it stays on,
// whether it is started again, the search for its crash report, and the permissions page's restarts.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Goings/AppsOn.h"
#include "MarrowickCore/Goings/CrashNotice.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Seams/Seams.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ulv::marrowick {

class Goings {
public:
    struct Source {
        std::function<AppStatus(const ManagedApp&)> status;
        std::function<bool(const ManagedApp&)> isRunning;
        std::function<std::optional<Suite::App>(const ManagedApp&)> suiteApp;
        // True when the set changed.
        std::function<bool(const std::function<void(AppsOn&)>&)> turn;
        std::function<void(const ManagedApp&)> launch;
        std::function<void(ControlProtocol::Command, const ManagedApp&)> send;
        std::function<bool()> suiteIsQuitting;
        std::function<void()> changed;
    };

    struct QuitSaid {
        Date at;
        bool notTheUsers = false;
    };

    // A quitting notice counts when it came at most this long before the app went,
    static constexpr double quitNoticeWindow = 30;
    // or within this grace after it.
    static constexpr double quitNoticeGrace = 1;
    // How long a restart from the permissions page waits for the app to go.
    static constexpr double restartGivenUpAfter = 60;

    Goings(Source source, std::shared_ptr<HubClock> clock, CrashSearchFactory crashSearch,
           std::function<void(const LogMessage&)> say);
    Goings(const Goings&) = delete;
    Goings& operator=(const Goings&) = delete;

    // For every ended process of a catalogue app; `bundle` is its bundle's file name, empty without one.
    void went(const ManagedApp& app, std::int32_t pid, const std::string& bundle);
    // Quits a running app for the suite and opens it again once it has gone.
    void restart(const ManagedApp& app);
    bool mayStartForSetup(const ManagedApp& app);
    // Ends every search under way after its last look, and records what it found.
    void hubWillQuit();

    // Read and written by the managed apps too.
    std::map<std::string, CrashNotice> crashes;
    std::map<std::string, Date> quitAsked;
    bool leaving = false;
    std::map<std::string, QuitSaid> quitSaid;

    HubClock& clock() { return *clock_; }

private:
    struct Watch {
        ManagedApp app;
        bool askedByHub = false;
        std::shared_ptr<CrashSearch> search;
    };

    std::optional<QuitSaid> quitNotice(const ManagedApp& app, std::optional<Date> since);
    void settle(const ManagedApp& app, bool askedByHub, const std::optional<QuitSaid>& notice, bool saysWhenItQuits);
    void searchEnded(std::int32_t pid, const std::optional<CrashNotice>& notice);
    void crashFound(const ManagedApp& app, const CrashNotice& notice, bool askedByHub);
    void restartAfterGoing(const ManagedApp& app);
    void restartGivenUp(const ManagedApp& app, Date asked);

    Source source_;
    std::shared_ptr<HubClock> clock_;
    CrashSearchFactory crashSearch_;
    std::function<void(const LogMessage&)> say_;
    std::map<std::int32_t, Watch> crashWatches_;
    std::map<std::string, Date> restarting_;
    std::map<std::string, Date> endedUnasked_;
    std::map<std::string, Date> autoRestarts_;
    WeakSelf<Goings> self_{this};
};

}  // namespace ulv::marrowick
