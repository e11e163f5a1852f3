// Which installed apps the hub offers to update, when it offers them, and the question to be reopened
// when its own bundle was replaced on disk while it runs.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "MarrowickCore/Versions/BundleVersion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

class UpdateOffering {
public:
    struct Versions {
        std::map<Suite::App, std::optional<BundleVersion>> carried;
        std::map<Suite::App, SuiteSetup::Installed> installed;
    };
    struct Effects {
        std::function<Suite::Flavor()> flavor;
        std::function<bool()> underTest;
        std::function<std::optional<BundleVersion>()> runningVersion;
        std::function<std::optional<BundleVersion>()> versionOnDisk;
        std::function<std::string()> hubVersion;
        std::function<Versions()> versions;
        std::function<void(std::function<void()> reopen, std::function<void()> later)> askToReopen;
        std::function<void()> reopen;
        std::function<void(const std::string& heading, const std::vector<SuiteUpdate::Offer>&,
                           std::function<void(std::set<Suite::App> ticked)> update, std::function<void()> later)>
            show;
        std::function<bool()> updating;
        std::function<void(const std::vector<Suite::App>&)> update;
        std::function<bool()> misplaced;
        std::function<std::optional<std::int32_t>()> mover;
        std::function<bool(std::int32_t pid)> isGone;
        std::function<std::function<void()>(std::int32_t pid, std::function<void()>)> whenGone;
        std::function<void(const LogMessage&)> say;
    };

    explicit UpdateOffering(Effects effects);
    ~UpdateOffering();
    UpdateOffering(const UpdateOffering&) = delete;
    UpdateOffering& operator=(const UpdateOffering&) = delete;

    std::vector<SuiteUpdate::Offer> offers();
    void askToReopenIfReplaced();
    void offerAtStart(bool setupShowing);
    // False when nothing was offered.
    bool offer();
    void update(Suite::App only);
    bool hubWasReplaced();

private:
    void moverGone();

    Effects effects_;
    bool saidReplaced_ = false;
    std::function<void()> stopWaitingForMover_;
};

}  // namespace ulv::marrowick
