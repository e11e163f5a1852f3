// Notices on the session bus, the apps' statuses from the shared suite domain, and one-shot timers on
// the main loop.
#include "MarrowickKit/Seams/SystemSeams.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

#include <chrono>

namespace ulv::marrowick {

DistributedMessenger::DistributedMessenger() = default;
DistributedMessenger::~DistributedMessenger() = default;

void DistributedMessenger::post(const std::string& name, const std::optional<std::string>& object,
                                const std::optional<Plist::Dictionary>& userInfo) {
    MainThread::assertOn();
    Notices::post(name, object, userInfo ? std::optional(Plist(*userInfo)) : std::nullopt);
}

void DistributedMessenger::observe(const std::string& name, std::function<void(const Plist::Dictionary&)> handler) {
    MainThread::assertOn();
    auto observer = std::make_unique<Notices::Observer>();
    observer->observe(name, std::nullopt,
                      [handler = std::move(handler)](const std::string&, const std::optional<std::string>&,
                                                     const std::optional<Plist>& userInfo) {
                          MainThread::assertOn();
                          const Plist::Dictionary* dictionary = userInfo ? userInfo->asDictionary() : nullptr;
                          handler(dictionary ? *dictionary : Plist::Dictionary{});
                      });
    observers_.push_back(std::move(observer));
}

SavedStatus::SavedStatus(SuiteStateStore& store) : store_(store) {}

SavedStatus::SavedStatus() : own_(std::make_unique<SuiteStatePreferences>()), store_(*own_) {}

Plist::Dictionary SavedStatus::said(const std::string& bundleID) {
    SuiteStateFile suite(store_);
    auto status = suite.said(bundleID);
    if (status.empty()) return status;
    // The app takes its waiting requests only at its next start; until then its tour is still to do.
    auto tour = status.find(ControlProtocol::Key::tour);
    if (tour != status.end() && suite.waitingRequests(bundleID).contains(SuiteState::Request::tourReset))
        tour->second = Plist(std::string(ControlProtocol::Tour::toDo));
    return status;
}

void SavedStatus::leaveTourReset(const std::string& bundleID) {
    SuiteStateFile(store_).leave(SuiteState::Request::tourReset, bundleID);
}

MainClock::MainClock() = default;
MainClock::~MainClock() = default;

Date MainClock::now() {
    using namespace std::chrono;
    return Date::fromUnix(duration<double>(system_clock::now().time_since_epoch()).count());
}

void MainClock::after(double seconds, std::function<void()> action) {
    MainThread::assertOn();
    const auto number = made_++;
    timers_[number] = Timer::onMain(seconds, false, std::nullopt, [this, number, action = std::move(action)](Timer&) {
        MainThread::assertOn();
        auto run = std::move(action);
        // The timer goes first (which its handler may do), so that the action may make new ones.
        timers_.erase(number);
        run();
    });
}

}  // namespace ulv::marrowick
