// Listening on the app's socket, the accept thread, and the receiving side of each exchange.
#include "CommonKit/Link/SocketReceiver.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/ChallengeFrames.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Places/PrivateFolder.h"
#include "Platform/Runtime/Uptime.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

// One listening socket; closed when both the receiver and its accept thread are done with it, so the
// thread never calls accept on a descriptor number that has since been given to something else.
struct Listener {
    int socket = -1;
    dev_t device = 0;
    ino_t inode = 0;  // of the socket file we bound, so that stop removes ours and nothing else
    // The accept thread's waits for the main thread, called off by stop so that it can join the thread.
    MainQueue::Handover handover;
    // The connection being served, -1 between connections; under `lock`, so that stop can cut it
    // short without ever touching a descriptor the thread has closed.
    std::mutex lock;
    int serving = -1;
    ~Listener() {
        if (socket >= 0) ::close(socket);
    }
};

// Has the kernel attach its writer's credentials to every piece written to the socket from now on; set
// on the listening socket, every connection accepted from it has it from the start.
void passCredentials(int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
}

std::string wholeSeconds(double seconds) { return std::to_string(static_cast<long long>(std::floor(seconds))); }

// Makes each missing folder down to `folder` with 0700; what cannot be made shows up at bind.
void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!part.empty()) ::mkdir(part.c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

}  // namespace

struct SocketReceiver::Shared {
    std::string path;
    Check check;
    Note onRefused;
    Note onTooLate;
    WhoIsThere whoIsThere;
    bool writerMustBeChecked = false;
    mutable std::mutex lock;
    std::shared_ptr<Listener> listening;  // under lock
};

namespace {

void serveOn(const SocketReceiver::Shared& s, int connection, const CommandReceiver::Handler& handler,
             MainQueue::Handover& handover) {
    SuitePeer::ConnectionReads reads(connection);
    // Each read waits under the whole exchange's deadline, closer than a receive time-out of the
    // socket's (which therefore is not set), so that a peer that drips its bytes cannot hold the link;
    // each write under the send time-out.
    SuiteSocket::setSendPatience(connection);
    auto until = SuiteSocket::deadlineFromNow();
    errno = 0;
    auto first = s.whoIsThere(connection);
    if (!first) {
        s.onRefused("Linux did not say who it is (" + std::to_string(errno) + ")");
        return;
    }
    // The challenge goes out before the peer is checked, so that the sender reads it and checks us
    // while we check it: nothing of the peer's is read, and nothing more is written to it, before its
    // check has passed. A refused peer's command is left unread in the connection, which is closed
    // under it: its sender sees only the end of the connection.
    const auto asked = SuiteSocket::challenge();
    const bool challenged = SuiteSocket::write(*SuiteFrame::frame(asked), connection);
    if (auto problem = s.check(*first)) {
        s.onRefused(*problem);
        return;
    }
    if (!challenged) return;
    // The connection has passed credentials since it was accepted, so the kernel tells who wrote each
    // piece read and the command's writer can be held to be the process that connected and was checked:
    // not, say, a child it left the connection to.
    std::vector<pid_t> writers;
    auto frame = SuiteSocket::readFrame(connection, until, SuiteFrame::most, [](std::size_t length) { return length > 0; },
                                        &writers);
    if (!frame.length) return;
    const std::string notSaidBack = "its command does not say back what it was asked";
    if (*frame.length == 0) {
        s.onRefused(notSaidBack);
        return;
    }
    if (!frame.payload) return;
    auto part = ChallengeFrames::readCommand(*frame.payload, asked);
    if (!part) {
        s.onRefused(notSaidBack);
        return;
    }
    auto second = s.whoIsThere(connection);
    const auto checked = SuitePeer::holderOf(*first);
    const bool writtenByTheChecked =
        !s.writerMustBeChecked ||
        (checked && std::all_of(writers.begin(), writers.end(), [&](pid_t w) { return w == checked->pid; }));
    if (!second || *second != *first || !writtenByTheChecked) {
        s.onRefused("what wrote the command is not what was checked");
        return;
    }
    if (!part->command) return;
    const SuiteCommand& command = *part->command;

    const Uptime readAt = Uptime::now();
    std::optional<SuiteReply> answer;
    bool carriedOut = false;
    bool tooLarge = false;
    // Framed and written by the main thread as soon as it has the answer, so that the sender does not
    // wait for this thread to be woken too. The frame is at most 64 KiB, which the socket's buffer
    // takes without a wait.
    auto sendAnswer = [&] {
        Plist::Data body = part->senderChallenge;
        auto answerBytes = SuiteFrame::payload(*answer);
        body.insert(body.end(), answerBytes.begin(), answerBytes.end());
        auto frame = SuiteFrame::frame(body);
        if (!frame) {
            tooLarge = true;
            frame = SuiteFrame::frame(part->senderChallenge);
        }
        SuiteSocket::write(*frame, connection);
    };
    const auto handOverStarted = std::chrono::steady_clock::now();
    // While the main thread has the command, this thread already waits for the sender to close, which
    // it does once the answer is in: so it is woken once, by that close, and is back at accept as
    // soon as the connection is over. Nothing is taken from the connection before the command ran.
    const auto senderDone = [&] { (void)SuiteSocket::readableBefore(connection, until); };
    const bool handedOver = handover.run([&] {
        const Uptime now = Uptime::now();
        bool late = SuiteSocket::isTooLate(readAt.seconds, now.seconds);
        if (!late) {
            char byte;
            // End of stream means the sender stopped waiting; a waiting byte, nothing yet or an error do not.
            late = ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
        }
        if (late) {
            s.onTooLate(command.word + ": come to " + wholeSeconds(now.since(readAt)) +
                        " s after it was read, its sender no longer waiting; not carried out");
            answer = SuiteReply(Plist::Data{});
        } else {
            answer = handler(command);
            carriedOut = true;
        }
        sendAnswer();
    }, senderDone);
    // The receiver stopped, or the application went away, before the main thread took the command:
    // the program is ending.
    if (!handedOver && !MainQueue::isRunning())
        s.onTooLate(command.word + ": not carried out: this program has no main loop to carry it out on");
    if (!answer) return;
    // The time the command was this program's is not the peer's to answer for.
    until += std::chrono::steady_clock::now() - handOverStarted;
    if (carriedOut) {
        const Uptime now = Uptime::now();
        if (SuiteSocket::isTooLate(readAt.seconds, now.seconds))
            s.onTooLate(command.word + ": carried out, but it took " + wholeSeconds(now.since(readAt)) +
                        " s, and its sender had stopped waiting for the answer");
    }

    if (tooLarge)
        s.onTooLate(command.word + ": its answer is too large to send (over " + std::to_string(SuiteFrame::most) +
                    " bytes); its sender is told so");
    // Wait for the sender to take the answer and close, so it is not cut off by our close.
    (void)SuiteSocket::readRest(1, connection, until);
}

// How long the accept thread looks for the next connection before it sleeps in accept.
constexpr std::chrono::microseconds nextCommandSoon{100};

// Failures of accept that pass: the connection waits in the backlog until descriptors or memory are free again.
bool passes(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

void acceptLoop(const std::shared_ptr<SocketReceiver::Shared>& s, const std::shared_ptr<Listener>& listener,
                const CommandReceiver::Handler& handler) {
    auto stillListening = [&] {
        std::lock_guard guard(s->lock);
        return s->listening == listener;
    };
    constexpr auto firstPause = std::chrono::milliseconds(10), longestPause = std::chrono::milliseconds(200);
    auto pause = firstPause;
    bool waiting = false;
    for (;;) {
        // The next command often comes at once (a hub sending several, or a sender that has just
        // closed and connects again): looked for a moment before accept sleeps, as the exchange's own
        // waits are, it is taken without this thread being woken for it.
        (void)SuiteSocket::readableSoon(listener->socket, nextCommandSoon);
        int connection = ::accept4(listener->socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            pause = firstPause;
            waiting = false;
            {
                std::lock_guard guard(listener->lock);
                listener->serving = connection;
            }
            serveOn(*s, connection, handler, listener->handover);
            {
                std::lock_guard guard(listener->lock);
                listener->serving = -1;
            }
            ::close(connection);
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED) continue;
        if (passes(error) && stillListening()) {
            // Said once for each run of failures, then tried again after ever longer pauses.
            if (!waiting)
                s->onTooLate("the link could not take a command: accept failed (" + std::to_string(error) +
                             "); it waits and goes on listening");
            waiting = true;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, longestPause);
            continue;
        }
        if (stillListening())
            s->onTooLate("the link stopped taking commands: accept failed (" + std::to_string(error) + ")");
        return;
    }
}

}  // namespace

SocketReceiver::Failure SocketReceiver::Failure::pathTooLong(std::size_t bytes) {
    return Failure(Kind::pathTooLong, static_cast<long>(bytes),
                   "the socket's path is too long (" + std::to_string(bytes) + " bytes)");
}
SocketReceiver::Failure SocketReceiver::Failure::couldNotListen(int error) {
    return Failure(Kind::couldNotListen, error, "the socket could not be made (" + std::to_string(error) + ")");
}
SocketReceiver::Failure SocketReceiver::Failure::alreadyListening() {
    return Failure(Kind::alreadyListening, 0, "another copy of the app is listening already");
}
SocketReceiver::Failure SocketReceiver::Failure::unsafeFolder(std::string reason) {
    return Failure(Kind::unsafeFolder, 0, "the socket's folder is not safe: " + reason);
}

SocketReceiver::SocketReceiver(std::string path, Check check, Note onRefused, Note onTooLate, WhoIsThere whoIsThere,
                               bool writerMustBeChecked)
    : shared_(std::make_shared<Shared>()) {
    shared_->writerMustBeChecked = writerMustBeChecked;
    shared_->path = std::move(path);
    shared_->check = std::move(check);
    shared_->onRefused = std::move(onRefused);
    shared_->onTooLate = std::move(onTooLate);
    shared_->whoIsThere = std::move(whoIsThere);
}

SocketReceiver::~SocketReceiver() { stop(); }

const std::string& SocketReceiver::path() const { return shared_->path; }

bool SocketReceiver::isListening() const {
    std::lock_guard guard(shared_->lock);
    return shared_->listening != nullptr;
}

void SocketReceiver::serve(int connection, const Handler& handler) const {
    MainQueue::Handover handover;
    passCredentials(connection);
    serveOn(*shared_, connection, handler, handover);
}

void SocketReceiver::start(Handler handler) {
    MainThread::assertOn();
    stop();
    const std::string& path = shared_->path;
    auto address = SuiteSocket::address(path);
    if (!address) throw Failure::pathTooLong(path.size());

    if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        makeFolders(folder);
        struct stat there {};
        if (::lstat(folder.c_str(), &there) == 0) {
            auto checked = Places::privateFolder(folder);
            if (!checked.path) throw Failure::unsafeFolder(checked.refusal);
        }
    }

    // Held from before the look at a stale socket until stop, so that two copies starting at once
    // cannot both find the socket stale and one remove the other's.
    const std::string lockPath = path + ".lock";
    int lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile < 0) throw Failure::couldNotListen(errno);
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFile);
        if (error == EWOULDBLOCK) throw Failure::alreadyListening();
        throw Failure::couldNotListen(error);
    }
    auto fail = [&](Failure failure) {
        ::close(lockFile);
        return failure;
    };

    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe >= 0) {
            SuiteSocket::setSendPatience(probe);
            const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
            const int error = errno;
            ::close(probe);
            // A listener too busy to take the probe is still a listener.
            if (answered || error == EAGAIN || error == ETIMEDOUT) throw fail(Failure::alreadyListening());
            // Only a socket is ever removed: any other file stays, and bind reports it.
            if (error == ECONNREFUSED && S_ISSOCK(existing.st_mode)) ::unlink(path.c_str());
        }
    }

    int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) throw fail(Failure::couldNotListen(errno));
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || (passCredentials(socket), ::listen(socket, 8) != 0)) {
        const int error = errno;
        ::close(socket);
        throw fail(Failure::couldNotListen(error));
    }
    auto listener = std::make_shared<Listener>();
    listener->socket = socket;
    struct stat bound {};
    if (::lstat(path.c_str(), &bound) == 0) {
        listener->device = bound.st_dev;
        listener->inode = bound.st_ino;
    }
    {
        std::lock_guard guard(shared_->lock);
        shared_->listening = listener;
    }
    lockFile_ = lockFile;
    thread_ = std::make_unique<SerialQueue>("SuiteLink");
    thread_->async([shared = shared_, listener, handler = std::move(handler)] { acceptLoop(shared, listener, handler); });
}

void SocketReceiver::stop() {
    MainThread::assertOn();
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard guard(shared_->lock);
        listener = std::move(shared_->listening);
        shared_->listening.reset();
    }
    if (!listener) return;
    // Wakes the accept thread, which then finds itself stopped and ends without a word: out of a wait
    // for the main thread, out of the exchange it serves, and out of accept.
    listener->handover.callOff();
    {
        std::lock_guard guard(listener->lock);
        if (listener->serving >= 0) ::shutdown(listener->serving, SHUT_RDWR);
    }
    ::shutdown(listener->socket, SHUT_RDWR);
    struct stat there {};
    if (::lstat(shared_->path.c_str(), &there) == 0 && S_ISSOCK(there.st_mode) && there.st_dev == listener->device &&
        there.st_ino == listener->inode)
        ::unlink(shared_->path.c_str());
    if (lockFile_ >= 0) ::close(lockFile_);
    lockFile_ = -1;
    joinThread(listener->handover);
}

void SocketReceiver::joinThread(const MainQueue::Handover& handover) {
    auto thread = std::move(thread_);
    if (!thread) return;
    // Stopped from inside the handler, the thread still waits for this very call to return: it is
    // joined from the main queue once the handler is over.
    if (handover.isRunningAJob()) {
        MainQueue::post([held = std::shared_ptr<SerialQueue>(std::move(thread))] {});
        return;
    }
    thread->stop();
}

}  // namespace ulv
