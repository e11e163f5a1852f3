// What the hub window's updates section shows of an update run: that the apps are being updated,
// after 2 s which of them are still awaited, then the done line for 6 s.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Rows/HubRow.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

class UpdateProgress {
public:
    static constexpr double waitingListAfter = 2;
    static constexpr double lookEvery = 1;
    static constexpr double doneFor = 6;

    struct Effects {
        std::function<bool(std::int32_t pid)> isRunning;
        std::function<Date()> now;
        // Repeats until the returned operation is called.
        std::function<std::function<void()>(double seconds, std::function<void()>)> every;
        std::function<void(double seconds, std::function<void()>)> after;
        std::function<void()> changed;

        // Process ends, the wall clock and main-loop timers; `changed` refreshes the hub's windows.
        static Effects live(std::function<void()> changed);
    };

    explicit UpdateProgress(Effects effects);
    ~UpdateProgress();
    UpdateProgress(const UpdateProgress&) = delete;
    UpdateProgress& operator=(const UpdateProgress&) = delete;

    // `versions`: the one target version when the apps share it, else empty.
    void start(const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& plan, std::set<std::string> versions);
    void finish(const std::vector<Suite::App>& installed);
    const std::optional<UpdateShown>& shown() const { return shown_; }

private:
    void look();

    Effects effects_;
    std::optional<UpdateShown> shown_;
    std::function<void()> stopLooking_;
    std::set<std::string> versions_;
    std::int64_t asked_ = 0;
    std::set<Suite::App> apps_;
    SuiteSetup::QuitPlan plan_;
    Date startedAt_;
    // Tells a delayed clearing which run's done line it was armed for.
    std::uint64_t run_ = 0;
    WeakSelf<UpdateProgress> self_{this};
};

}  // namespace ulv::marrowick
