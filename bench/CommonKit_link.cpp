// One linked command's round trip beside a bare Unix-socket ping-pong of the same bytes.
#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "CommonKit/Link/SocketSender.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuiteSocket.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ulv;

const std::string fennic = "com.quembly.fennic.dev";
std::string folder;
const SuiteCommand tour("tour", {});

// A tool app's receiver, answering on its main thread, in a process of its own.
pid_t startReceiver(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        int argc = 1;
        char name[] = "receiver";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        SocketReceiver receiver(
            path, [](const SuitePeer::Token& token) { return SuiteLink::check(token, SuiteLink::expectedSenders()); },
            [](const std::string&) {}, [](const std::string&) {}, [](int s) { return SuitePeer::token(s); });
        receiver.start([](const SuiteCommand& c) { return SuiteReply(Plist::Dictionary{{"echo", Plist(c.word)}}); });
        (void)!write(ready[1], "r", 1);
        app.exec();
        _exit(0);
    }
    close(ready[1]);
    char byte;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    return child;
}

// A bare echo: each connection's one frame comes straight back.
pid_t startEcho(const std::string& path) {
    auto address = SuiteSocket::address(path);
    ::unlink(path.c_str());  // left by the previous run of this figure
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    if (!address || bind(listening, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        listen(listening, 8) != 0)
        std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        for (;;) {
            int c = accept(listening, nullptr, nullptr);
            if (c < 0) continue;
            auto header = SuiteSocket::read(4, c);
            auto length = header ? SuiteFrame::length(*header) : std::nullopt;
            auto body = length ? SuiteSocket::read(*length, c) : std::nullopt;
            if (body) SuiteSocket::write(*SuiteFrame::frame(*body), c);
            close(c);
        }
    }
    close(listening);
    return child;
}

void linkedCommand(benchmark::State& state) {
    const std::string path = folder + "/fennic.dev.sock";
    pid_t receiver = startReceiver(path);
    SocketSender sender(
        std::nullopt, [](const SuitePeer::Token& token, const std::string& id) { return SuiteLink::check(token, {id}); },
        [](const std::string&, const std::string&) {}, [](int s) { return SuitePeer::token(s); });
    for (auto _ : state) {
        auto result = sender.exchange(tour, fennic, path);
        if (!std::holds_alternative<SuiteReply>(result)) state.SkipWithError("the link gave no answer");
        benchmark::DoNotOptimize(result);
    }
    kill(receiver, SIGKILL);
    waitpid(receiver, nullptr, 0);
}

// One connection per ping-pong, as the link has one per command: the difference is what the link adds
// (challenges, peer checks, property lists and the hand-over to the receiver's main thread).
void linkedCommand_peer(benchmark::State& state) {
    const std::string path = folder + "/echo.sock";
    pid_t echo = startEcho(path);
    auto address = SuiteSocket::address(path);
    // As many bytes as frame 2 of the linked command carries.
    Plist::Data frame = *SuiteFrame::frame(Plist::Data(32 + SuiteFrame::payload(tour)->size(), 1));
    for (auto _ : state) {
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(c, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            !SuiteSocket::write(frame, c) || !SuiteSocket::read(frame.size(), c))
            state.SkipWithError("the echo gave no answer");
        close(c);
    }
    kill(echo, SIGKILL);
    waitpid(echo, nullptr, 0);
}

BENCHMARK(linkedCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(linkedCommand_peer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/link-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
