// The hub's one arbiter of tours: it keeps the apps whose tours wait, asks one app at a time for its
// tour, checks 5 s later that it began, hears its end, retries an app that cannot be reached, and
// plays the hub tour and the finale in between, so that no two tours ever show at once. Main thread.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickKit/Neighbours/Neighbours.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace ulv::marrowick {

class HubTourQueue final : public TourQueue {
public:
    static constexpr double beginWithin = 5;
    static constexpr double lookAgainAfter = 1;
    static constexpr int looksAgain = 5;

    using Say = std::function<void(const LogMessage&)>;
    HubTourQueue(Source source, HubClock& clock, Say say);

    bool appsWent(const std::set<std::string>& bundleIDs) override;
    void playNext() override;
    void take(const ManagedApp& app) override;
    void appTourEnded(const ManagedApp& app, const Plist::Dictionary& userInfo) override;
    void playHubTour() override;
    void hubTourEnded(TourOutcome outcome) override;
    void resetAll() override;
    void forgetAppsTours() override;

    bool leadsToFinale() const { return leadsToFinale_; }
    bool hubTourWaiting() const { return hubTourWaiting_; }
    const std::set<std::string>& toursAsked() const { return toursAsked_; }

private:
    bool nothingShows() const;
    const ManagedApp* app(const std::string& bundleID) const;
    std::optional<std::string> gorrishID() const;
    void ask(const ManagedApp& app, bool again);
    void lookAgain(const ManagedApp& app);
    void forget(const std::string& bundleID);
    void finaleNow();
    void removeWaiting(const std::string& bundleID);

    Source source_;
    HubClock& clock_;
    Say say_;
    bool leadsToFinale_ = false;
    std::set<std::string> toursAsked_;
    bool hubTourWaiting_ = false;
    std::int64_t tourAsking_ = 0;
    std::map<std::string, int> tourLooks_;
    WeakSelf<HubTourQueue> self_{this};
};

}  // namespace ulv::marrowick
