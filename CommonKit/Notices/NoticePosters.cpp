// Weighing the posters of notices: the bus says which process connected, the link's peer check says
// whether it is one of ours, and a small rate keeps a flood from reaching either.
#include "CommonKit/Notices/NoticePosters.h"

#include "CommonKit/Link/SuiteLink.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Processes/Processes.h"

#include <algorithm>
#include <memory>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ulv {

namespace {

bool hasEnded(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

// What the bus keeps of a connection is who opened it: the pid, and on recent buses a pidfd, taken from
// its socket then. The pidfd names that process even once it has ended and its pid went to another;
// without one, a pidfd opened now names whoever has the pid now, which the second look after the check
// holds to the process that still serves the connection.
std::optional<SuitePeer::Token> liveWhoConnected(const std::string& sender) {
    auto credentials = BusName::credentialsOf(sender);
    if (!credentials) return std::nullopt;
    const int pidfd = credentials->pidfd >= 0 ? credentials->pidfd
                                              : static_cast<int>(::syscall(SYS_pidfd_open, credentials->pid, 0));
    if (pidfd < 0) return std::nullopt;
    // Read while the pinned process still lived, the start time is its own.
    const auto identity = Processes::identityOf(credentials->pid);
    const bool ended = hasEnded(pidfd);
    ::close(pidfd);
    if (!identity || ended) return std::nullopt;
    return SuitePeer::tokenFor(identity->pid, identity->startTicks, credentials->uid);
}

// A process keeps its pid through an exec, so what the check read is the image running now, which need
// not be the one that posted: a program may post and then exec one of ours. The connection tells them
// apart: the bus libraries answer the bus's ping on their own, so an answer after the check comes from
// code that serves this connection now, and an image that an exec put in its place never knew of it
// (whether the exec closed it or left it open). What stays open, since the bus records no image when a
// connection is made and no writer of each message: a connection handed to a child before the exec,
// the child answering for it while the exec'd parent is checked.
bool liveStillConnected(const std::string& sender, const SuitePeer::Token& poster) {
    const auto holder = SuitePeer::holderOf(poster);
    if (!holder || !BusName::answers(sender)) return false;
    const auto credentials = BusName::credentialsOf(sender);
    if (credentials && credentials->pidfd >= 0) ::close(credentials->pidfd);
    return credentials && credentials->pid == holder->pid &&
           Processes::isSameProcess(Processes::Identity{holder->pid, holder->startTicks});
}

}  // namespace

NoticePosters::Seams NoticePosters::Seams::live(std::function<Problem(const SuitePeer::Token&)> problem) {
    return Seams{
        .whoConnected = liveWhoConnected,
        .problem = std::move(problem),
        .stillConnected = liveStillConnected,
        .offMain = nullptr,
        .backOnMain = [](Work work) { MainQueue::post(std::move(work)); },
        .whenGone =
            [](const std::string& sender, std::function<void()> gone) {
                auto on = std::make_shared<bool>(true);
                auto watcher = std::make_shared<BusName::Watcher>(sender, [on, gone = std::move(gone)](bool owned) {
                    if (!owned && *on && gone) gone();
                });
                // Often ended from inside its own handler: the watcher goes after that has returned.
                return Subscription([on, watcher]() mutable {
                    *on = false;
                    MainQueue::post([watcher = std::move(watcher)]() mutable { watcher.reset(); });
                });
            },
        .now = Uptime::now,
    };
}

NoticePosters::Seams NoticePosters::Seams::atOnce(
    std::function<std::optional<SuitePeer::Token>(const std::string&)> whoConnected,
    std::function<Problem(const SuitePeer::Token&)> problem) {
    return Seams{
        .whoConnected = std::move(whoConnected),
        .problem = std::move(problem),
        .stillConnected = [](const std::string&, const SuitePeer::Token&) { return true; },
        .offMain = [](Work work) { work(); },
        .backOnMain = [](Work work) { work(); },
        .whenGone = [](const std::string&, std::function<void()>) { return Subscription(); },
        .now = Uptime::now,
    };
}

bool NoticePosters::Bucket::take(Uptime now, double burst, double rate) {
    tokens = std::min(burst, tokens + std::max(0.0, now.since(at)) * rate);
    at = now;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

NoticePosters::NoticePosters(Seams seams) : seams_(std::move(seams)) {
    if (!seams_.now) seams_.now = Uptime::now;
    all_ = Bucket{burstOfAll, seams_.now()};
}

NoticePosters::~NoticePosters() {
    self_.drop();
    // The weighing in hand ends first; its verdict finds no one.
    if (queue_) queue_->stop();
    posters_.clear();
}

bool NoticePosters::weigh(const std::optional<std::string>& sender, std::function<void(const Problem&)> then) {
    MainThread::assertOn();
    const Uptime now = seams_.now();
    if (!sender || sender->empty()) {
        if (!all_.take(now, burstOfAll, rateOfAll)) return false;
        then(Problem("the bus did not say who posted it"));
        return true;
    }
    auto found = posters_.find(*sender);
    if (found == posters_.end()) {
        if (weighing_ >= mostWeighing || !all_.take(now, burstOfAll, rateOfAll)) return false;
        Poster& poster = posters_[*sender];
        poster.bucket = Bucket{burstOfOne - 1, now};
        order_.push_back(*sender);
        // Watched before it is weighed: a name that leaves meanwhile is told, and one already gone is
        // found gone by the weighing.
        if (seams_.whenGone) poster.gone = seams_.whenGone(*sender, [self = self_.weak(), name = *sender] {
            if (auto* posters = self.lock()) posters->forget(name);
        });
        poster.waiting.push_back(std::move(then));
        ++weighing_;
        auto weigh = [self = self_.weak(), back = seams_.backOnMain, who = seams_.whoConnected,
                      problemOf = seams_.problem, still = seams_.stillConnected, name = *sender] {
            Problem problem;
            bool connected = true;
            if (auto token = who ? who(name) : std::nullopt) {
                problem = problemOf(*token);
                if (!problem && !still(name, *token)) problem = "it left the bus, or another program took its place";
            } else {
                problem = "the bus no longer knows it";
                connected = false;
            }
            back([self, name, problem, connected] {
                if (auto* posters = self.lock()) posters->weighed(name, problem, connected);
            });
        };
        if (!seams_.offMain) {
            // Made at the first poster weighed: most programs never have one.
            queue_ = std::make_unique<SerialQueue>("suite.posters");
            seams_.offMain = [queue = queue_.get()](Work work) { queue->async(std::move(work)); };
        }
        seams_.offMain(std::move(weigh));
        keepFew();
        return true;
    }
    Poster& poster = found->second;
    if (!poster.bucket.take(now, burstOfOne, rateOfOne) || !all_.take(now, burstOfAll, rateOfAll)) return false;
    if (!poster.weighed) {
        poster.waiting.push_back(std::move(then));
        return true;
    }
    const Problem problem = poster.problem;
    then(problem);
    return true;
}

void NoticePosters::weighed(const std::string& sender, const Problem& problem, bool connected) {
    MainThread::assertOn();
    if (weighing_ > 0) --weighing_;
    auto found = posters_.find(sender);
    if (found == posters_.end()) return;
    found->second.weighed = true;
    found->second.problem = problem;
    auto waiting = std::move(found->second.waiting);
    found->second.waiting.clear();
    // A connection the bus no longer knows never posts again: nothing of it is kept.
    if (!connected) forget(sender);
    for (auto& then : waiting) then(problem);
}

void NoticePosters::forget(std::string sender) {
    // A copy: `sender` may belong to the handler that ending the poster's watch lets go of.
    auto found = posters_.find(sender);
    if (found == posters_.end()) return;
    // Still being weighed: its verdict comes to no one, and nothing is kept of it then.
    if (!found->second.weighed) {
        auto waiting = std::move(found->second.waiting);
        posters_.erase(found);
        std::erase(order_, sender);
        for (auto& then : waiting) then(Problem("it left the bus"));
        return;
    }
    posters_.erase(found);
    std::erase(order_, sender);
}

void NoticePosters::keepFew() {
    // The oldest weighed verdicts go first; one still being weighed stays until its answer.
    for (auto it = order_.begin(); posters_.size() > mostKept && it != order_.end();) {
        auto found = posters_.find(*it);
        if (found != posters_.end() && !found->second.weighed) {
            ++it;
            continue;
        }
        if (found != posters_.end()) posters_.erase(found);
        it = order_.erase(it);
    }
}

NoticePosters::Problem NoticePosters::problemOf(const SuitePeer::Token& poster,
                                                const std::function<std::optional<std::string>(std::int32_t)>& claims,
                                                const SuitePeer::Own& own) {
    if (auto problem = SuitePeer::userProblem(poster)) return problem;
    const auto holder = SuitePeer::holderOf(poster);
    const auto identifier = holder ? claims(holder->pid) : std::nullopt;
    if (!identifier) return Problem("it runs from no bundle of the programs that may post it");
    return SuiteLink::check(poster, {*identifier}, own);
}

}  // namespace ulv
