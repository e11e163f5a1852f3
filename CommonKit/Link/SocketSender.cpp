// Sending one linked command over the app's socket, both challenges and both token reads included.
#include "CommonKit/Link/SocketSender.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/ChallengeFrames.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace ulv {

struct SocketSender::Shared {
    std::optional<std::string> folder;
    Check check;
    Note onRefused;
    WhoIsThere whoIsThere;
};

namespace {

struct Closing {
    int socket;
    ~Closing() { ::close(socket); }
};

LinkResult exchangeWith(const SocketSender::Shared& s, const SuiteCommand& command, const std::string& to,
                        const std::string& path) {
    constexpr std::size_t n = SuiteSocket::challengeLength;
    auto payload = SuiteFrame::payload(command);
    if (!payload || payload->size() + 2 * n > SuiteFrame::most) return LinkFailure::tooLarge;

    auto address = SuiteSocket::address(path);
    if (!address) return LinkFailure::notReachable;
    int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return LinkFailure::notReachable;
    Closing closing{socket};
    SuitePeer::ConnectionReads reads(socket);
    // Every read waits under a deadline of the exchange's (closer than a receive time-out of the
    // socket's, which therefore is not set); the send time-out bounds each write and, set before
    // connecting, the connect too, so that a listener whose backlog is full cannot hold us for ever.
    SuiteSocket::setSendPatience(socket);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return LinkFailure::notReachable;

    // Who listens is asked as soon as the connection is made, while the receiver checks us in turn:
    // the kernel names the process that listened when we connected, whenever it is asked, and the second
    // asking below still comes after the answer. What the check found counts only once frame 1 has come,
    // so that a listener that never sends it gave no answer, whatever it is.
    errno = 0;
    auto first = s.whoIsThere(socket);
    const int unnamed = errno;
    std::optional<std::string> problem;
    if (first) problem = s.check(*first, to);
    // Made while the receiver still checks us, so that frame 2 goes as soon as frame 1 is in.
    const auto mine = SuiteSocket::challenge();

    // Each wait has a deadline as a whole, so that a listener that drips its bytes holds no worker.
    auto until = SuiteSocket::deadlineFromNow();
    auto challenge = SuiteSocket::readFrame(socket, until, n, [](std::size_t length) { return length == n; });
    if (!challenge.payload) return LinkFailure::noAnswer;
    const auto& asked = *challenge.payload;

    if (!first) {
        s.onRefused(to, "Linux did not say who it is (" + std::to_string(unnamed) + ")");
        return LinkFailure::refused;
    }
    if (problem) {
        s.onRefused(to, *problem);
        return LinkFailure::refused;
    }

    Plist::Data body = asked;
    body.insert(body.end(), mine.begin(), mine.end());
    body.insert(body.end(), payload->begin(), payload->end());
    auto frame = SuiteFrame::frame(body);
    if (!frame) return LinkFailure::tooLarge;
    // The receiver takes in the credentials of every writer, which the kernel itself attaches.
    if (!SuiteSocket::write(*frame, socket)) return LinkFailure::noAnswer;

    until = SuiteSocket::deadlineFromNow();
    auto answer = SuiteSocket::readFrame(socket, until, SuiteFrame::most, [](std::size_t length) { return length > 0; });
    if (!answer.length) return LinkFailure::noAnswer;
    const std::string notSaidBack = "its answer does not say back what it was asked";
    if (*answer.length == 0) {
        s.onRefused(to, notSaidBack);
        return LinkFailure::refused;
    }
    if (!answer.payload) return LinkFailure::noAnswer;
    // The answer is in and nothing more is sent: the receiver, which waits for our end of the stream,
    // is let go now, while its answer is looked at here.
    ::shutdown(socket, SHUT_WR);
    auto part = ChallengeFrames::readAnswer(*answer.payload, mine);
    if (!part) {
        s.onRefused(to, notSaidBack);
        return LinkFailure::refused;
    }
    auto second = s.whoIsThere(socket);
    if (!second || *second != *first) {
        s.onRefused(to, "what wrote the answer is not what was checked");
        return LinkFailure::refused;
    }
    if (part->withheld) return LinkFailure::tooLarge;
    if (!part->reply) return LinkFailure::noAnswer;
    return *part->reply;
}

}  // namespace

// The sender's concurrent queue: sends wait in one line, and each worker that is free takes the
// next, so that one slow app holds up one worker only.
struct SocketSender::Workers {
    // Told true to make its exchange, false when the sender went before it was sent.
    using Work = std::function<void(bool send)>;

    explicit Workers(Limits limits) : limits(limits) {}

    // Main thread. False when the queue is full.
    bool add(Work work) {
        std::lock_guard guard(lock);
        if (waiting.size() + running >= limits.sends) return false;
        waiting.push_back(std::move(work));
        for (std::size_t i = 0; i < busy.size(); ++i)
            if (!busy[i]) return wake(i);
        if (lanes.size() < limits.workers) {
            lanes.push_back(std::make_unique<SerialQueue>("suite.link"));
            busy.push_back(false);
            return wake(lanes.size() - 1);
        }
        return true;  // the next worker to finish takes it
    }

    // Under the lock.
    bool wake(std::size_t lane) {
        busy[lane] = true;
        lanes[lane]->async([this, lane] { drain(lane); });
        return true;
    }

    void drain(std::size_t lane) {
        std::unique_lock guard(lock);
        while (!waiting.empty() && !stopping) {
            Work work = std::move(waiting.front());
            waiting.pop_front();
            ++running;
            guard.unlock();
            work(true);
            work = nullptr;
            guard.lock();
            --running;
        }
        busy[lane] = false;
    }

    // Main thread. Lets the running exchanges end, joins every worker and gives back what still waits.
    std::deque<Work> stop() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        for (auto& lane : lanes) lane->stop();
        std::lock_guard guard(lock);
        return std::move(waiting);
    }

    const Limits limits;
    std::mutex lock;
    std::deque<Work> waiting;                   // under lock
    std::size_t running = 0;                    // under lock
    std::vector<bool> busy;                     // under lock
    std::vector<std::unique_ptr<SerialQueue>> lanes;  // grown under lock, by the main thread only
    bool stopping = false;                      // under lock
};

SocketSender::SocketSender(std::optional<std::string> folder, Check check, Note onRefused, WhoIsThere whoIsThere,
                           Limits limits)
    : shared_(std::make_shared<const Shared>(Shared{std::move(folder), std::move(check), std::move(onRefused),
                                                     std::move(whoIsThere)})),
      workers_(std::make_unique<Workers>(limits)) {}

SocketSender::~SocketSender() {
    for (auto& left : workers_->stop()) left(false);
}

LinkResult SocketSender::exchange(const SuiteCommand& command, const std::string& to, const std::string& path) const {
    return exchangeWith(*shared_, command, to, path);
}

void SocketSender::send(const SuiteCommand& command, const std::string& to, Reply reply) {
    MainThread::assertOn();
    if (!MainQueue::isRunning()) {
        // The reply could only run on this thread or another; either would break its promise.
        std::fputs("fatal: a linked command was sent without an application object to take its reply\n", stderr);
        std::abort();
    }
    std::string path = SuiteSocket::path(to, shared_->folder);
    auto answer = [reply](LinkResult result) { MainQueue::post([reply, result = std::move(result)] { reply(result); }); };
    auto work = [shared = shared_, command, to, path = std::move(path), answer](bool sent) {
        answer(sent ? exchangeWith(*shared, command, to, path) : LinkResult(LinkFailure::noAnswer));
    };
    if (!workers_->add(std::move(work))) answer(LinkFailure::notReachable);
}

}  // namespace ulv
