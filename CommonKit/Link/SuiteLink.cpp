// Putting the socket ends together with the peer checks and the log lines of their refusals.
#include "CommonKit/Link/SuiteLink.h"

#include "CommonKit/Life/Log.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "CommonKit/Link/SocketSender.h"
#include "CommonKit/Link/SuiteSocket.h"

namespace ulv::SuiteLink {

bool checksPeers(const SuitePeer::Own& own) { return own.team.has_value(); }

std::vector<std::string> expectedSenders(Suite::Flavor flavor) {
    if (flavor == Suite::Flavor::release) return {Suite::identifier(Suite::App::hub, Suite::Flavor::release)};
    return {Suite::identifier(Suite::App::hub, Suite::Flavor::development),
            Suite::identifier(Suite::App::hub, Suite::Flavor::test)};
}

std::optional<std::string> check(const SuitePeer::Token& token, const std::vector<std::string>& against,
                                 const SuitePeer::Own& own) {
    // Whatever the build, a program of another user never commands or answers ours.
    if (auto problem = SuitePeer::userProblem(token)) return problem;
    if (!own.team) {
        if (own.flavor == Suite::Flavor::release) return "this app cannot read its own signature, so it can check no one's";
        return std::nullopt;
    }
    std::optional<std::string> firstProblem;
    for (const auto& identifier : against) {
        auto problem = SuitePeer::problem(token, SuitePeer::Expected{identifier, *own.team, own.isDeveloperID, own.publicKey});
        if (!problem) return std::nullopt;
        if (!firstProblem) firstProblem = problem;
    }
    if (!firstProblem) return "no one is expected";
    return firstProblem;
}

void checkSendersAhead(const SuitePeer::Own& own) {
    if (checksPeers(own)) SuitePeer::checkAhead(expectedSenders(own.flavor), own);
}

std::shared_ptr<CommandReceiver> receiver(const std::string& bundleID, const SuitePeer::Own& own) {
    auto senders = expectedSenders(own.flavor);
    return std::make_shared<SocketReceiver>(
        SuiteSocket::path(bundleID),
        [senders, own](const SuitePeer::Token& token) { return check(token, senders, own); },
        [](const std::string& problem) {
            log(LogMessage("a command was refused: its sender is not ", Suite::hubName, " (", problem, ")"));
        },
        [](const std::string& text) { log(LogMessage(text)); },
        [](int socket) { return SuitePeer::token(socket); }, checksPeers(own));
}

std::shared_ptr<CommandSender> sender(const SuitePeer::Own& own) {
    return std::make_shared<SocketSender>(
        std::nullopt,
        [own](const SuitePeer::Token& token, const std::string& bundleID) { return check(token, {bundleID}, own); },
        [](const std::string& bundleID, const std::string& problem) {
            log(LogMessage("no command given to ", Suite::name(bundleID), ": what listens in its place is not it (",
                           problem, ")"));
        },
        [](int socket) { return SuitePeer::token(socket); });
}

}  // namespace ulv::SuiteLink
