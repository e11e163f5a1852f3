// The hub's end of the suite link: exchanges on "suite.link" workers, results on the main thread.
#pragma once

#include "CommonKit/Link/CommandSender.h"
#include "CommonKit/Link/SuitePeer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ulv {

class SocketSender : public CommandSender {
public:
    using Check = std::function<std::optional<std::string>(const SuitePeer::Token&, const std::string& bundleID)>;
    using Note = std::function<void(const std::string& bundleID, const std::string& text)>;
    using WhoIsThere = std::function<std::optional<SuitePeer::Token>(int socket)>;

    // No folder: the sockets' default folder.
    SocketSender(std::optional<std::string> folder, Check check, Note onRefused, WhoIsThere whoIsThere);

    // Returns at once; `reply` runs later, exactly once, on the main thread.
    void send(const SuiteCommand& command, const std::string& to, Reply reply) override;

    // The sending side of one exchange over a socket of its own, which it always closes.
    LinkResult exchange(const SuiteCommand& command, const std::string& to, const std::string& path) const;

    struct Shared;

private:
    std::shared_ptr<const Shared> shared_;
};

}  // namespace ulv
