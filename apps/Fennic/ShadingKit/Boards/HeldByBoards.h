// The windows the boards app holds out of sight with its boards, as it announces them: the roll-up
// engine leaves those windows alone. Only the boards app's own process is listened to, weighed as the
// suite link weighs a peer.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonKit/Notices/NoticePosters.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

namespace ulv {

// Main thread only.
class HeldByBoards {
public:
    struct Seams {
        NotificationCenter* center = nullptr;  // the suite's notices
        std::function<void(const LogMessage&)> say;
        // Who may post the list: the boards app's process.
        NoticePosters::Seams posters;
        std::function<bool()> boardsRuns;
        std::string name;  // the boards app's list of hidden windows
        std::string ask;   // asks it to say the list again

        // The suite's bus, the log under the part "Shading", the running processes; the check names in
        // a test build.
        static Seams live();
    };

    explicit HeldByBoards(Seams seams);
    ~HeldByBoards();
    HeldByBoards(const HeldByBoards&) = delete;
    HeldByBoards& operator=(const HeldByBoards&) = delete;

    // Listens, and asks the boards app to say its list at once; nothing when started already.
    void start();
    void stop();

    // Whether the boards app holds the window out of sight now: named by its last list, while it runs.
    bool holds(std::uint32_t window) const;
    const std::unordered_set<std::uint32_t>& said() const { return said_; }

private:
    void heard(const Notification& notice);
    void take(const std::unordered_set<std::uint32_t>& windows, const NoticePosters::Problem& problem);

    Seams seams_;
    NoticePosters posters_;
    std::unordered_set<std::uint32_t> said_;
    bool toldStranger_ = false;
    bool toldTooMany_ = false;
    Subscription observer_;
    WeakSelf<HeldByBoards> self_{this};
};

}  // namespace ulv
