// Sending one linked command over the app's socket, both challenges and both token reads included.
#include "CommonKit/Link/SocketSender.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/ChallengeFrames.h"
#include "CommonKit/Link/MainHandOver.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "CommonKit/Link/WorkerThread.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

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
    // Set before connecting too, so that a listener whose backlog is full cannot hold us for ever.
    timeval patience{static_cast<time_t>(SuiteSocket::patience), 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return LinkFailure::notReachable;

    auto header = SuiteSocket::read(SuiteFrame::headerLength, socket);
    auto length = header ? SuiteFrame::length(*header) : std::nullopt;
    if (!length || *length != n) return LinkFailure::noAnswer;
    auto asked = SuiteSocket::read(n, socket);
    if (!asked) return LinkFailure::noAnswer;

    errno = 0;
    auto first = s.whoIsThere(socket);
    if (!first) {
        s.onRefused(to, "Linux did not say who it is (" + std::to_string(errno) + ")");
        return LinkFailure::refused;
    }
    if (auto problem = s.check(*first, to)) {
        s.onRefused(to, *problem);
        return LinkFailure::refused;
    }

    const auto mine = SuiteSocket::challenge();
    Plist::Data body = *asked;
    body.insert(body.end(), mine.begin(), mine.end());
    body.insert(body.end(), payload->begin(), payload->end());
    auto frame = SuiteFrame::frame(body);
    if (!frame) return LinkFailure::tooLarge;
    if (!SuiteSocket::write(*frame, socket)) return LinkFailure::noAnswer;

    header = SuiteSocket::read(SuiteFrame::headerLength, socket);
    length = header ? SuiteFrame::length(*header) : std::nullopt;
    if (!length) return LinkFailure::noAnswer;
    const std::string notSaidBack = "its answer does not say back what it was asked";
    if (*length == 0) {
        s.onRefused(to, notSaidBack);
        return LinkFailure::refused;
    }
    auto answer = SuiteSocket::read(*length, socket);
    if (!answer) return LinkFailure::noAnswer;
    auto part = ChallengeFrames::readAnswer(*answer, mine);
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

SocketSender::SocketSender(std::optional<std::string> folder, Check check, Note onRefused, WhoIsThere whoIsThere)
    : shared_(std::make_shared<const Shared>(Shared{std::move(folder), std::move(check), std::move(onRefused),
                                                     std::move(whoIsThere)})) {}

LinkResult SocketSender::exchange(const SuiteCommand& command, const std::string& to, const std::string& path) const {
    return exchangeWith(*shared_, command, to, path);
}

void SocketSender::send(const SuiteCommand& command, const std::string& to, Reply reply) {
    std::string path = SuiteSocket::path(to, shared_->folder);
    // One worker per send: exchanges run side by side, each bounded by the link's time-outs.
    WorkerThread::start("suite.link", [shared = shared_, command, to, path = std::move(path), reply = std::move(reply)] {
        LinkResult result = exchangeWith(*shared, command, to, path);
        MainHandOver::post([reply, result = std::move(result)] { reply(result); });
    }).detach();
}

}  // namespace ulv
