// The process's watch on the suite's keys-recording channel: it tells the app's handlers when to
// stand its shortcuts down while another suite app records keys, and when to take them up again.
#pragma once

#include "CommonCore/Keys/KeysStandDown.h"
#include "Platform/PropertyList/Plist.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace ulv {

class StandDownWatch {
public:
    // A recorder that never says "stop" is given up on this long after its watch began.
    static constexpr double backstopSeconds = 30;

    struct Seams {
        std::int32_t ownPID = 0;
        // Listens while the watch keeps what it gives; the closure receives each notice's user info.
        std::function<Subscription(std::function<void(const Plist&)>)> hear;
        std::function<bool(std::int32_t pid)> isSuiteApp;
        // Runs the closure once the process ends, unless what it gives is dropped first.
        std::function<Subscription(std::int32_t pid, std::function<void()>)> whenEnds;
        // Runs the closure after the seconds, unless what it gives is dropped first.
        std::function<Subscription(double seconds, std::function<void()>)> after;
        std::function<bool()> isRecordingHere;
        std::function<void(std::string_view state)> post;

        static Seams live();
    };

    // Main thread only. Starts listening and asks whether a recording is running already.
    explicit StandDownWatch(Seams seams, double backstop = backstopSeconds);
    ~StandDownWatch();
    StandDownWatch(const StandDownWatch&) = delete;
    StandDownWatch& operator=(const StandDownWatch&) = delete;

    // The process's one watch, made with the live seams on first use.
    static StandDownWatch& shared();

    // `handler` is told true when the app is to stand its shortcuts down and false when it may take
    // them up again; first at the next change, not now. Handlers are told in the order added.
    void addHandler(std::function<void(bool standDown)> handler);

    // One notice of the channel.
    void heard(const Plist& userInfo);

    // This app's own recording begins (true) or ends (false).
    void ownRecording(bool recording);

    const KeysStandDown& state() const { return state_; }
    std::optional<std::int32_t> watched() const { return watched_; }
    const std::set<std::int32_t>& givenUpOn() const { return givenUpOn_; }

private:
    void standDown(std::int32_t pid);
    void watch(std::optional<std::int32_t> pid);
    void tell(bool standDown);

    std::vector<std::function<void(bool)>> handlers_;
    Seams seams_;
    double backstop_;
    KeysStandDown state_;
    Subscription hearing_;
    Subscription backstopTimer_;
    Subscription processWatch_;
    std::optional<std::int32_t> watched_;
    std::set<std::int32_t> givenUpOn_;
    // The closures handed to the seams hold this weakly: they do nothing once the watch is gone.
    WeakSelf<StandDownWatch> self_{this};
};

}  // namespace ulv
