// The hub's end of the suite link: exchanges on a few "suite.link" workers behind a bounded queue,
// results on the main thread.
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

    // How many exchanges run side by side, and how many sends may wait or run at once; a send
    // beyond that is refused rather than queued without end.
    struct Limits {
        std::size_t workers;
        std::size_t sends;
    };
    static constexpr std::size_t workers = 4;
    static constexpr std::size_t sends = 64;

    // No folder: the sockets' default folder.
    SocketSender(std::optional<std::string> folder, Check check, Note onRefused, WhoIsThere whoIsThere,
                 Limits limits = Limits{workers, sends});
    // Joins the workers: the exchanges running end by their time-outs; sends still waiting are
    // answered `noAnswer`.
    ~SocketSender() override;
    SocketSender(const SocketSender&) = delete;
    SocketSender& operator=(const SocketSender&) = delete;

    // Main thread, with an application object to deliver the reply. Returns at once; `reply` runs
    // later, exactly once, on the main thread. With the queue full it is `notReachable`, as nothing
    // was reached.
    void send(const SuiteCommand& command, const std::string& to, Reply reply) override;

    // The sending side of one exchange over a socket of its own, which it always closes.
    LinkResult exchange(const SuiteCommand& command, const std::string& to, const std::string& path) const;

    struct Shared;
    struct Workers;

private:
    std::shared_ptr<const Shared> shared_;
    std::unique_ptr<Workers> workers_;
};

}  // namespace ulv
