// The hub's updater: the update offers, the update run and its progress, made on first use, and the
// one request at a time for the number of windows the roll-up app keeps rolled up.
#pragma once

#include "MarrowickKit/Update/UpdateOffering.h"
#include "MarrowickKit/Update/UpdateProgress.h"
#include "MarrowickKit/Update/UpdateRun.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ulv::marrowick {

class Apps;

class SuiteUpdater {
public:
    // How long the roll-up app has to say how many windows it keeps rolled up.
    static constexpr double shadedPatience = 3;

    explicit SuiteUpdater(Apps& apps);
    ~SuiteUpdater();
    SuiteUpdater(const SuiteUpdater&) = delete;
    SuiteUpdater& operator=(const SuiteUpdater&) = delete;

    void offerAtStart(bool setupShowing) { offering().offerAtStart(setupShowing); }
    std::vector<SuiteUpdate::Offer> offers() { return offering().offers(); }
    bool offer() { return offering().offer(); }
    void update(Suite::App only) { offering().update(only); }
    void askToReopenIfReplaced() { offering().askToReopenIfReplaced(); }
    bool hubWasReplaced() { return offering().hubWasReplaced(); }

    UpdateProgress& progress();
    UpdateOffering& offering();
    UpdateRun& flow();

    // Main thread. A newer request ends an earlier one with none; the completion runs once.
    static void askShadedCount(std::function<void(std::optional<std::int64_t>)> done);

    // The live effects of the offering, over these parts.
    static UpdateOffering::Effects liveOffering(SuiteUpdater& updater);

private:
    Apps& apps_;
    std::unique_ptr<UpdateProgress> progress_;
    std::unique_ptr<UpdateOffering> offering_;
    std::unique_ptr<UpdateRun> flow_;
};

}  // namespace ulv::marrowick
