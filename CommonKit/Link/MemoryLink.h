// Both ends of the suite link inside one process, for tests, within the socket's frame limits.
#pragma once

#include "CommonKit/Link/CommandReceiver.h"
#include "CommonKit/Link/CommandSender.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv {

class MemoryLink : public std::enable_shared_from_this<MemoryLink> {
public:
    struct Sent {
        SuiteCommand command;
        std::string to;
        friend bool operator==(const Sent&, const Sent&) = default;
    };

    class Sender : public CommandSender {
    public:
        explicit Sender(std::shared_ptr<MemoryLink> link) : link(std::move(link)) {}
        // Replies before returning, unless the answer is held.
        void send(const SuiteCommand& command, const std::string& to, Reply reply) override;
        std::shared_ptr<MemoryLink> link;
    };

    class Receiver : public CommandReceiver {
    public:
        Receiver(std::shared_ptr<MemoryLink> link, std::string bundleID)
            : link(std::move(link)), bundleID(std::move(bundleID)) {}
        void start(Handler handler) override;
        void stop() override;
        std::shared_ptr<MemoryLink> link;
        std::string bundleID;
    };

    // Made shared, since its senders and receivers hold it.
    static std::shared_ptr<MemoryLink> make();

    std::shared_ptr<CommandSender> sender();
    std::shared_ptr<CommandReceiver> receiver(const std::string& bundleID);
    // Gives the held answers of one app, or of every app, in the order they were held.
    void answerHeld(const std::optional<std::string>& bundleID = std::nullopt);

    const std::vector<Sent>& sent() const { return sent_; }
    std::set<std::string> refuses;
    std::set<std::string> silent;
    std::set<std::string> holds;

private:
    MemoryLink() = default;
    struct Held {
        std::string to;
        std::function<void()> give;
    };
    std::map<std::string, CommandReceiver::Handler> handlers_;
    std::vector<Sent> sent_;
    std::vector<Held> held_;
};

}  // namespace ulv
