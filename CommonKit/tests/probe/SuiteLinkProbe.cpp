// The other end of the link's live tests; its first argument names what to do, and it prints what it is told.
#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "CommonKit/Link/SocketSender.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/MainLoop/SignalSource.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace ulv;

void say(const std::string& line) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::cout << line << std::endl;
}

std::string failureName(LinkFailure failure) {
    switch (failure) {
        case LinkFailure::notReachable: return "notReachable";
        case LinkFailure::refused: return "refused";
        case LinkFailure::noAnswer: return "noAnswer";
        case LinkFailure::tooLarge: return "tooLarge";
    }
    return "?";
}

void sayResult(const LinkResult& result) {
    if (const auto* reply = std::get_if<SuiteReply>(&result)) {
        auto values = reply->values();
        auto echo = values.find("echo");
        say("reply " + (echo != values.end() && echo->second.asText() ? *echo->second.asText() : std::string("?")));
    } else {
        say("failure " + failureName(std::get<LinkFailure>(result)));
    }
}

SuiteReply answer(const SuiteCommand& command, std::string_view handler) {
    say("served " + command.word);
    if (handler == "slow") std::this_thread::sleep_for(std::chrono::seconds(4));
    Plist::Dictionary values{{"echo", Plist(command.word)}};
    if (handler == "big") values["filler"] = Plist(Plist::Data(SuiteFrame::most, 7));
    return SuiteReply(values);
}

// Every descriptor this process may still open, held until released. A thread blocked in accept
// holds the number it will give the next connection: the limit is put at that number, so that once
// that connection is closed, accept has none to give.
std::vector<int> held;
rlimit limitBefore{};

void exhaustDescriptors() {
    ::getrlimit(RLIMIT_NOFILE, &limitBefore);
    rlimit low = limitBefore;
    low.rlim_cur = std::min<rlim_t>(limitBefore.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    int lowestFree = 0;
    while (lowestFree < static_cast<int>(low.rlim_cur) && ::fcntl(lowestFree, F_GETFD) >= 0) ++lowestFree;
    low.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &low);
}

void releaseDescriptors() {
    for (int fd : held) ::close(fd);
    held.clear();
    ::setrlimit(RLIMIT_NOFILE, &limitBefore);
}

// Quits in order on SIGTERM; a line "stall <seconds>" on standard input holds the main thread that long.
int runLoop(QCoreApplication& app, const std::function<void()>& atQuit) {
    SignalSource quit({SIGTERM}, [&](int) {
        atQuit();
        QCoreApplication::quit();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        buffer[n] = 0;
        std::string line(buffer);
        if (line.rfind("stall ", 0) == 0) {
            say("stalling");
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::stod(line.substr(6)) * 1000)));
        } else if (line.rfind("exhaust", 0) == 0) {
            exhaustDescriptors();
            say("exhausted");
        } else if (line.rfind("release", 0) == 0) {
            releaseDescriptors();
            say("released");
        }
    });
    return app.exec();
}

void becomeNobody() {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
        say("cannot become nobody");
        std::exit(3);
    }
}

// A receiver that breaks the exchange in one way, for the sender's side to meet.
int misbehave(const std::string& path, std::string_view mode) {
    auto address = SuiteSocket::address(path);
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!address || ::bind(listening, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listening, 8) != 0) {
        say("failed");
        return 1;
    }
    say("listening");
    for (;;) {
        int c = ::accept(listening, nullptr, nullptr);
        if (c < 0) continue;
        auto send = [&](const Plist::Data& payload) { SuiteSocket::write(*SuiteFrame::frame(payload), c); };
        auto senderChallenge = [&]() -> Plist::Data {
            auto header = SuiteSocket::read(4, c);
            auto length = header ? SuiteFrame::length(*header) : std::nullopt;
            auto body = length ? SuiteSocket::read(*length, c) : std::nullopt;
            if (!body || body->size() < 32) return Plist::Data(16, 0);
            return Plist::Data(body->begin() + 16, body->begin() + 32);
        };
        if (mode == "short-challenge") {
            send(Plist::Data(15, 1));
        } else if (mode != "silent") {
            send(SuiteSocket::challenge());
            Plist::Data s = senderChallenge();
            if (mode == "zero-answer") {
                send({});
            } else if (mode == "wrong-echo") {
                s[0] ^= 0xff;
                Plist::Data body = s;
                auto reply = SuiteFrame::payload(SuiteReply(Plist::Dictionary{{"echo", Plist("x")}}));
                body.insert(body.end(), reply.begin(), reply.end());
                send(body);
            } else if (mode == "withheld") {
                send(s);
            } else if (mode == "bad-reply") {
                s.push_back(1);
                s.push_back(2);
                send(s);
            } else if (mode == "short-answer") {
                Plist::Data header{0, 0, 0, 100};
                SuiteSocket::write(header, c);
                SuiteSocket::write(s, c);
            }
        }
        ::close(c);
    }
}

int connectTo(const std::string& path) {
    auto address = SuiteSocket::address(path);
    int c = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!address || ::connect(c, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        say("not connected");
        return -1;
    }
    return c;
}

int impostor(const std::string& path, const std::string& program) {
    int c = connectTo(path);
    if (c < 0) return 1;
    const pid_t parent = ::getpid();
    if (::fork() == 0) {
        // Once the process that connected runs the program, answer the challenge in its name.
        const std::string exe = "/proc/" + std::to_string(parent) + "/exe";
        for (int i = 0; i < 1000; ++i) {
            std::error_code ec;
            if (std::filesystem::read_symlink(exe, ec) == program) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        auto header = SuiteSocket::read(SuiteFrame::headerLength, c);
        auto asked = header ? SuiteSocket::read(SuiteSocket::challengeLength, c) : std::nullopt;
        if (!asked) {
            say("impostor failure noAnswer");
            ::_exit(0);
        }
        Plist::Data body = *asked;
        auto mine = SuiteSocket::challenge();
        body.insert(body.end(), mine.begin(), mine.end());
        auto payload = *SuiteFrame::payload(SuiteCommand("tour", {}));
        body.insert(body.end(), payload.begin(), payload.end());
        SuiteSocket::write(*SuiteFrame::frame(body), c);
        header = SuiteSocket::read(SuiteFrame::headerLength, c);
        auto length = header ? SuiteFrame::length(*header) : std::nullopt;
        auto answer = length ? SuiteSocket::read(*length, c) : std::nullopt;
        say(answer ? "impostor reply" : "impostor failure noAnswer");
        ::_exit(0);
    }
    ::close(c);
    std::string wait = "wait";
    std::string name = program;
    char* argv[] = {name.data(), wait.data(), nullptr};
    ::execv(program.c_str(), argv);
    say("impostor could not run " + program);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--as-nobody") {
        becomeNobody();
        args.erase(args.begin());
    }
    const std::string what = args.empty() ? "" : args[0];
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    QCoreApplication app(argc, argv);

    if (what == "listen") {
        // listen <path> <echo|slow|big> <link|refuse|refuse-once-sent|accept|token-shifts|no-token>
        // refuse-once-sent refuses only once the sender's command has come (or the patience is over),
        // and says whether it had.
        const std::string handler = arg(2);
        const bool refuseOnceSent = arg(3) == "refuse-once-sent";
        const bool refuse = arg(3) == "refuse" || refuseOnceSent;
        const bool acceptAnyone = arg(3) == "accept";
        auto asked = std::make_shared<int>(-1);  // the connection whose peer is being checked
        SocketReceiver receiver(
            arg(1),
            [refuse, refuseOnceSent, acceptAnyone, asked](const SuitePeer::Token& token) -> std::optional<std::string> {
                if (refuseOnceSent) {
                    pollfd p{*asked, POLLIN, 0};
                    if (::poll(&p, 1, static_cast<int>(SuiteSocket::patience * 1000)) == 1) say("its command had come");
                }
                if (refuse) return "refused as the test asked";
                if (acceptAnyone) return std::nullopt;
                return SuiteLink::check(token, SuiteLink::expectedSenders());
            },
            [](const std::string& text) { say("refused: " + text); }, [](const std::string& text) { say("late: " + text); },
            [mode = arg(3), calls = std::make_shared<int>(0), asked](int socket) -> std::optional<SuitePeer::Token> {
                *asked = socket;
                // Stand-ins for a kernel that does not say, and for a peer that changed under the connection.
                if (mode == "no-token") {
                    errno = ESRCH;
                    return std::nullopt;
                }
                auto token = SuitePeer::token(socket);
                if (mode == "token-shifts" && token && (*calls)++ % 2 == 1) token->back() ^= 1;
                return token;
            },
            SuiteLink::checksPeers());
        try {
            receiver.start([handler](const SuiteCommand& command) { return answer(command, handler); });
        } catch (const SocketReceiver::Failure& failure) {
            say("failed: " + failure.description());
            return 2;
        }
        say("listening");
        int status = runLoop(app, [&] { receiver.stop(); });
        say("stopped");
        return status;
    }
    if (what == "send") {
        // send <path> <word> [--refuse]: one exchange with the link's own checks of the peer
        const bool refuse = arg(3) == "--refuse";
        SocketSender sender(
            std::nullopt,
            [refuse](const SuitePeer::Token& token, const std::string& bundleID) -> std::optional<std::string> {
                if (refuse) return "refused as the test asked";
                return SuiteLink::check(token, {bundleID});
            },
            [](const std::string& bundleID, const std::string& text) { say("refused: " + bundleID + ": " + text); },
            [](int socket) { return SuitePeer::token(socket); });
        sayResult(sender.exchange(SuiteCommand(arg(2), {}), "com.quembly.fennic.dev", arg(1)));
        return 0;
    }
    if (what == "misbehave") return misbehave(arg(1), arg(2));
    if (what == "link-listen") {
        // link-listen <bundle id>: the app's own receiver in the default folder, logging to its log file
        auto receiver = SuiteLink::receiver(arg(1));
        try {
            receiver->start([](const SuiteCommand& command) { return answer(command, "echo"); });
        } catch (const SocketReceiver::Failure& failure) {
            say("failed: " + failure.description());
            return 2;
        }
        say("listening");
        int status = runLoop(app, [&] { receiver->stop(); });
        say("stopped");
        return status;
    }
    if (what == "link-send") {
        // link-send <bundle id> <word>: the hub's own sender
        auto sender = SuiteLink::sender();
        sender->send(SuiteCommand(arg(2), {}), arg(1), [](LinkResult result) {
            sayResult(result);
            QCoreApplication::quit();
        });
        return app.exec();
    }
    if (what == "hold") {
        // hold <bundle id>: connects to the app's socket, takes the challenge and says nothing more
        int c = connectTo(SuiteSocket::path(arg(1)));
        if (c < 0) return 1;
        say("connected");
        auto header = SuiteSocket::read(SuiteFrame::headerLength, c);
        if (header && SuiteSocket::read(SuiteSocket::challengeLength, c)) say("holding");
        char byte;
        while (::recv(c, &byte, 1, 0) > 0) {
        }
        say("cut");
        return 0;
    }
    if (what == "impostor") {
        // impostor <bundle id> <program>: connects, then runs the program in its own place while a child
        // it leaves the connection to writes the command
        return impostor(SuiteSocket::path(arg(1)), arg(2));
    }
    if (what == "wait") {
        say("waiting");
        return runLoop(app, [] {});
    }
    say("unknown");
    return 64;
}
