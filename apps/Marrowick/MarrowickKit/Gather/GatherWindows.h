// Gather Windows: asks the boards app to bring its offscreen boards and windows back into view,
// waits for what it reports in its status, and keeps the one line the hub window shows.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Link/CommandSender.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Seams/Seams.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick {

class GatherWindows {
public:
    struct Source {
        std::vector<ManagedApp> catalogue;
        std::function<std::optional<Suite::App>(const ManagedApp&)> suiteApp;
        std::function<AppStatus(const ManagedApp&)> status;
        std::function<void(ControlProtocol::Command, const ManagedApp&, CommandSender::Reply)> send;
        std::function<void()> changed;
    };

    // How long a request waits for the app's report.
    static constexpr double patience = 8;

    GatherWindows(Source source, std::shared_ptr<HubClock> clock, std::function<void(const LogMessage&)> say);
    GatherWindows(const GatherWindows&) = delete;
    GatherWindows& operator=(const GatherWindows&) = delete;

    std::optional<ManagedApp> gatherer() const;
    std::optional<std::string> unavailable() const;
    void gather();
    // For every status notice: ends the request under way when this is the app's new report.
    void statusChanged(const ManagedApp& app);
    const std::optional<std::string>& note() const { return note_; }
    bool isAsking() const { return asked_.has_value(); }

private:
    struct Asked {
        std::string app;
        std::optional<double> before;
    };
    void replied(const ManagedApp& app, const LinkResult& result);
    void patienceEnded(const ManagedApp& app, const std::optional<double>& before);

    Source source_;
    std::shared_ptr<HubClock> clock_;
    std::function<void(const LogMessage&)> say_;
    std::optional<std::string> note_;
    std::optional<Asked> asked_;
    WeakSelf<GatherWindows> self_{this};
};

}  // namespace ulv::marrowick
