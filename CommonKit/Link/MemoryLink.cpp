// The in-process link: the same outcomes as the socket's, without sockets, threads or signatures.
#include "CommonKit/Link/MemoryLink.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SuiteSocket.h"

namespace ulv {
namespace {

// The room the socket's frames leave: a command travels after two challenges, an answer after one.
bool fits(const std::optional<Plist::Data>& payload, std::size_t challenges) {
    return payload && payload->size() + challenges * SuiteSocket::challengeLength <= SuiteFrame::most;
}

}  // namespace

std::shared_ptr<MemoryLink> MemoryLink::make() { return std::shared_ptr<MemoryLink>(new MemoryLink()); }

std::shared_ptr<CommandSender> MemoryLink::sender() { return std::make_shared<Sender>(shared_from_this()); }

std::shared_ptr<CommandReceiver> MemoryLink::receiver(const std::string& bundleID) {
    return std::make_shared<Receiver>(shared_from_this(), bundleID);
}

void MemoryLink::Receiver::start(Handler handler) { link->handlers_[bundleID] = std::move(handler); }

void MemoryLink::Receiver::stop() { link->handlers_.erase(bundleID); }

void MemoryLink::Sender::send(const SuiteCommand& command, const std::string& to, Reply reply) {
    MemoryLink& l = *link;
    l.sent_.push_back({command, to});
    if (!fits(SuiteFrame::payload(command), 2)) return reply(LinkFailure::tooLarge);
    auto handler = l.handlers_.find(to);
    if (handler == l.handlers_.end()) return reply(LinkFailure::notReachable);
    if (l.refuses.contains(to)) return reply(LinkFailure::refused);
    if (l.silent.contains(to)) return reply(LinkFailure::noAnswer);
    auto give = [handle = handler->second, command, reply] {
        SuiteReply answer = handle(command);
        if (!fits(SuiteFrame::payload(answer), 1)) return reply(LinkFailure::tooLarge);
        reply(std::move(answer));
    };
    if (l.holds.contains(to))
        l.held_.push_back({to, std::move(give)});
    else
        give();
}

void MemoryLink::answerHeld(const std::optional<std::string>& bundleID) {
    std::vector<Held> taken, kept;
    for (auto& h : held_) (!bundleID || h.to == *bundleID ? taken : kept).push_back(std::move(h));
    held_ = std::move(kept);
    for (auto& h : taken) h.give();
}

}  // namespace ulv
