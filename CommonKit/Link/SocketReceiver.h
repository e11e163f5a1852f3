// A tool app's end of the suite link: its socket, its accept thread and one connection at a time.
#pragma once

#include "CommonKit/Link/CommandReceiver.h"
#include "CommonKit/Link/SuitePeer.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ulv {

class SerialQueue;
namespace MainQueue {
class Handover;
}

class SocketReceiver : public CommandReceiver {
public:
    using Check = std::function<std::optional<std::string>(const SuitePeer::Token&)>;
    using Note = std::function<void(const std::string&)>;
    using WhoIsThere = std::function<std::optional<SuitePeer::Token>(int socket)>;

    class Failure : public std::exception {
    public:
        enum class Kind { pathTooLong, couldNotListen, alreadyListening, unsafeFolder };
        static Failure pathTooLong(std::size_t bytes);
        static Failure couldNotListen(int error);
        static Failure alreadyListening();
        // The socket's folder exists but is not ours alone; `reason` says why.
        static Failure unsafeFolder(std::string reason);

        Kind kind() const { return kind_; }
        // The byte count of pathTooLong, the error number of couldNotListen.
        long number() const { return number_; }
        const std::string& description() const { return description_; }
        const char* what() const noexcept override { return description_.c_str(); }

    private:
        Failure(Kind kind, long number, std::string description)
            : kind_(kind), number_(number), description_(std::move(description)) {}
        Kind kind_;
        long number_;
        std::string description_;
    };

    // Opens nothing. With `writerMustBeChecked`, a command is taken only when the kernel vouches that the
    // process that connected and was checked wrote all of it.
    SocketReceiver(std::string path, Check check, Note onRefused, Note onTooLate, WhoIsThere whoIsThere,
                   bool writerMustBeChecked = false);
    // Stops listening, as stop() does: a receiver left listening would hold its socket for ever.
    ~SocketReceiver() override;
    SocketReceiver(const SocketReceiver&) = delete;
    SocketReceiver& operator=(const SocketReceiver&) = delete;

    // Listens on the path and starts the accept thread "SuiteLink"; throws Failure. Main thread.
    void start(Handler handler) override;
    // Stops listening, removes the socket file and joins the accept thread (a command it waits to hand
    // to the main thread is not carried out); does nothing when not listening. Main thread.
    void stop() override;

    const std::string& path() const;
    bool isListening() const;

    // The receiving side of one exchange on an accepted connection, which it leaves open.
    void serve(int connection, const Handler& handler) const;

    struct Shared;

private:
    void joinThread(const MainQueue::Handover& handover);

    std::shared_ptr<Shared> shared_;
    int lockFile_ = -1;
    std::unique_ptr<SerialQueue> thread_;
};

}  // namespace ulv
