// Who posted a notice on the suite's bus, and whether that program may ask what the notice asks:
// weighed off the main thread, once per connection to the bus, as the suite link weighs a peer; kept
// until the connection goes; and notices beyond a small rate dropped before anything is asked.
#pragma once

#include "CommonKit/Link/SuitePeer.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class SerialQueue;

// Main thread only, but for the seams said to run elsewhere.
class NoticePosters {
public:
    using Work = std::function<void()>;
    using Problem = std::optional<std::string>;  // none: the poster may

    struct Seams {
        // Off the main thread: the process behind a connection to the bus, as the bus took it from the
        // connection's socket (its pid pinned, where the bus gives a pidfd); none once it is gone.
        std::function<std::optional<SuitePeer::Token>(const std::string& sender)> whoConnected;
        // Off the main thread: why that process may not post; none when it may.
        std::function<Problem(const SuitePeer::Token& poster)> problem;
        // Off the main thread, after the check: whether the connection is still there and still the
        // same process's.
        std::function<bool(const std::string& sender, const SuitePeer::Token& poster)> stillConnected;
        std::function<void(Work)> offMain;  // one job at a time, in order; none: a worker of the posters' own
        std::function<void(Work)> backOnMain;
        // Calls `gone` on the main thread once the connection's name leaves the bus.
        std::function<Subscription(const std::string& sender, std::function<void()> gone)> whenGone;
        std::function<Uptime()> now;

        // The session bus, a worker of the posters' own and the monotonic clock; `problem` says who may
        // post.
        static Seams live(std::function<Problem(const SuitePeer::Token&)> problem);
        // For tests: each weighing done at once on the caller's thread, every connection still there
        // after its check and never gone, and the monotonic clock.
        static Seams atOnce(std::function<std::optional<SuitePeer::Token>(const std::string&)> whoConnected,
                            std::function<Problem(const SuitePeer::Token&)> problem);
    };

    // Most notices taken from one connection, and from all together: at once, and then a second.
    static constexpr double burstOfOne = 10, rateOfOne = 5;
    static constexpr double burstOfAll = 20, rateOfAll = 10;
    // Connections weighed at once, and verdicts kept, at most.
    static constexpr std::size_t mostWeighing = 32, mostKept = 256;

    explicit NoticePosters(Seams seams);
    ~NoticePosters();
    NoticePosters(const NoticePosters&) = delete;
    NoticePosters& operator=(const NoticePosters&) = delete;

    // Weighs the poster of a notice (the sender the bus set on it): `then` runs on the main thread
    // with the verdict, at once when it is known, else once it is. False, and `then` never runs, when
    // the notice is one too many (beyond the rate, or too many posters weighed at once).
    bool weigh(const std::optional<std::string>& sender, std::function<void(const Problem&)> then);

    // Why a process may not post as one of the suite's programs: it must run from a bundle whose
    // identifier `claims` gives for it, checked as the suite link checks a peer against that
    // identifier (its user, and its seal where this program can read its own).
    static Problem problemOf(const SuitePeer::Token& poster,
                             const std::function<std::optional<std::string>(std::int32_t pid)>& claims,
                             const SuitePeer::Own& own = SuitePeer::Own::live());

    // The verdicts kept now, for tests.
    std::size_t keptCount() const { return posters_.size(); }

private:
    struct Bucket {
        double tokens = 0;
        Uptime at;
        bool take(Uptime now, double burst, double rate);
    };
    struct Poster {
        Bucket bucket;
        bool weighed = false;
        Problem problem;
        std::vector<std::function<void(const Problem&)>> waiting;
        Subscription gone;
    };

    void weighed(const std::string& sender, const Problem& problem, bool connected);
    void forget(std::string sender);
    void keepFew();

    Seams seams_;
    Bucket all_;
    std::map<std::string, Poster> posters_;
    std::deque<std::string> order_;  // the senders kept, the oldest first
    std::size_t weighing_ = 0;
    std::unique_ptr<SerialQueue> queue_;
    WeakSelf<NoticePosters> self_{this};
};

}  // namespace ulv
