// One linked command's round trip between sealed bundles, every check on, beside the protocol's own
// floor: a bare connect, the exchange's three frames of the same sizes and the close, on a plain socket.
//
// The program seals two bundles with a fresh key, a hub and a tool app that each hold a copy of it,
// and runs again from the hub's bundle: then both ends read their own seal and check the other's, the
// tool app's receiver runs in a process of its own from the tool app's bundle, and each end keeps its
// verdict on the other's unchanged bundle from the first command on.
#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "CommonKit/Link/SocketSender.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ulv;
namespace fs = std::filesystem;

// The flavor of this build: its bundles are sealed with that flavor's identifiers, so that each end
// runs as a program of that flavor and checks its peer as such.
#if defined(ULV_FLAVOR_RELEASE)
constexpr Suite::Flavor flavor = Suite::Flavor::release;
#else
constexpr Suite::Flavor flavor = Suite::Flavor::development;
#endif
const std::string hubID = Suite::identifier(Suite::App::hub, flavor);
const std::string fennicID = Suite::identifier(Suite::App::fennic, flavor);
const SuiteCommand tour("tour", {});
// The answer the tool app gives, and the sizes of the exchange's three frames on the wire.
SuiteReply answerTo(const SuiteCommand& command) { return SuiteReply(Plist::Dictionary{{"echo", Plist(command.word)}}); }
const std::size_t frame1Bytes = SuiteFrame::headerLength + SuiteSocket::challengeLength;
const std::size_t frame2Bytes = SuiteFrame::headerLength + 2 * SuiteSocket::challengeLength + SuiteFrame::payload(tour)->size();
const std::size_t frame3Bytes = SuiteFrame::headerLength + SuiteSocket::challengeLength + SuiteFrame::payload(answerTo(tour)).size();
constexpr const char* folderVariable = "ULV_BENCH_LINK_FOLDER";
std::string folder;

std::string fennicProgram() { return folder + "/Dulmere.app/Contents/MacOS/Fennic"; }

// <folder>/<name>.app holding a copy of this program as <executable>, sealed as `identifier`.
bool sealedCopy(const std::string& name, const std::string& executable, const std::string& identifier,
                const Signing::Key& key) {
    const fs::path app = folder + "/" + name + ".app";
    fs::create_directories(app / "Contents/MacOS");
    auto info = PropertyList::writeXml(Plist(Plist::Dictionary{{"CFBundleIdentifier", Plist(identifier)},
                                                               {"CFBundleExecutable", Plist(executable)}}));
    std::ofstream(app / "Contents/Info.plist") << *info;
    fs::copy_file("/proc/self/exe", app / "Contents/MacOS" / executable);
    fs::permissions(app / "Contents/MacOS" / executable, fs::perms::owner_all);
    if (auto problem = Signing::sign(app, identifier, key)) {
        std::fprintf(stderr, "%s cannot be sealed: %s\n", name.c_str(), problem->c_str());
        return false;
    }
    return true;
}

// The tool app's receiver as the app makes it, answering on its main thread; run from its own bundle.
int runReceiver(const std::string& path) {
    int argc = 1;
    char name[] = "receiver";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    if (!SuiteLink::checksPeers()) {
        std::fprintf(stderr, "the receiver cannot read its own seal\n");
        return 1;
    }
    SocketReceiver receiver(
        path, [](const SuitePeer::Token& token) { return SuiteLink::check(token, SuiteLink::expectedSenders()); },
        [](const std::string& text) { std::fprintf(stderr, "refused: %s\n", text.c_str()); }, [](const std::string&) {},
        [](int s) { return SuitePeer::token(s); }, true);
    receiver.start(answerTo);
    std::printf("r\n");
    std::fflush(stdout);
    return app.exec();
}

pid_t startReceiver(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        close(ready[1]);
        const std::string program = fennicProgram();
        std::string role = "--receiver";
        std::string at = path;
        char* argv[] = {const_cast<char*>(program.c_str()), role.data(), at.data(), nullptr};
        execv(argv[0], argv);
        _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) std::exit(1);
    close(ready[0]);
    return child;
}

// The protocol's own floor on a plain socket: on each connection the listener writes frame 1, reads
// frame 2, writes frame 3 and waits for the close, as the receiver does, with bytes of the same sizes
// and nothing else: no check, no challenge made or compared, no property list, no main thread.
pid_t startFloor(const std::string& path) {
    auto address = SuiteSocket::address(path);
    ::unlink(path.c_str());  // left by the previous run of this figure
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    if (!address || bind(listening, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        listen(listening, 8) != 0)
        std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        const Plist::Data frame1(frame1Bytes, 1), frame3(frame3Bytes, 3);
        for (;;) {
            int c = accept(listening, nullptr, nullptr);
            if (c < 0) continue;
            if (SuiteSocket::write(frame1, c) && SuiteSocket::read(frame2Bytes, c) && SuiteSocket::write(frame3, c))
                (void)SuiteSocket::read(1, c);
            close(c);
        }
    }
    close(listening);
    return child;
}

void linkedCommand(benchmark::State& state) {
    if (!SuiteLink::checksPeers()) {
        state.SkipWithError("the hub cannot read its own seal");
        return;
    }
    const std::string path = SuiteSocket::path(fennicID, folder);
    pid_t receiver = startReceiver(path);
    SocketSender sender(
        std::nullopt, [](const SuitePeer::Token& token, const std::string& id) { return SuiteLink::check(token, {id}); },
        [](const std::string&, const std::string& text) { std::fprintf(stderr, "refused: %s\n", text.c_str()); },
        [](int s) { return SuitePeer::token(s); });
    // The first command finds each end's verdict on the other's bundle; every later one keeps it.
    if (!std::holds_alternative<SuiteReply>(sender.exchange(tour, fennicID, path))) state.SkipWithError("the link gave no answer");
    for (auto _ : state) {
        auto result = sender.exchange(tour, fennicID, path);
        if (!std::holds_alternative<SuiteReply>(result)) state.SkipWithError("the link gave no answer");
        benchmark::DoNotOptimize(result);
    }
    kill(receiver, SIGKILL);
    waitpid(receiver, nullptr, 0);
}

// One connection per command, as the link has: the sender's side of the floor, reading frame 1,
// writing frame 2, reading frame 3 and closing. The difference is what the link adds (challenges, peer
// checks, property lists and the hand-over to the receiver's main thread).
void linkedCommand_peer(benchmark::State& state) {
    const std::string path = folder + "/floor.sock";
    pid_t listener = startFloor(path);
    auto address = SuiteSocket::address(path);
    const Plist::Data frame2(frame2Bytes, 2);
    for (auto _ : state) {
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(c, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            !SuiteSocket::read(frame1Bytes, c) || !SuiteSocket::write(frame2, c) || !SuiteSocket::read(frame3Bytes, c))
            state.SkipWithError("the floor gave no answer");
        close(c);
    }
    kill(listener, SIGKILL);
    waitpid(listener, nullptr, 0);
}

// Many short runs of each, in a random order of both (see main), so that whatever else the machine
// does weighs on the link and on its floor alike; the medians are compared.
constexpr int runs = 15;
constexpr double secondsEach = 0.15;
BENCHMARK(linkedCommand)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(runs)->MinTime(secondsEach)->ReportAggregatesOnly(true);
BENCHMARK(linkedCommand_peer)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(runs)->MinTime(secondsEach)->ReportAggregatesOnly(true);

// Seals the two bundles and runs again from the hub's; the folder goes when that run ends.
int sealAndRunFromTheHub(char** argv) {
    char pattern[] = "/tmp/link-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
    std::ofstream(folder + "/seed") << Signing::newSeedText();
    auto key = Signing::keyFromSeedFile(folder + "/seed");
    if (!key || !sealedCopy("Ulvastra", "Marrowick", hubID, *key) || !sealedCopy("Dulmere", "Fennic", fennicID, *key))
        return 1;
    const std::string hub = folder + "/Ulvastra.app/Contents/MacOS/Marrowick";
    setenv(folderVariable, folder.c_str(), 1);
    pid_t run = fork();
    if (run == 0) {
        argv[0] = const_cast<char*>(hub.c_str());
        execv(hub.c_str(), argv);
        _exit(127);
    }
    int status = 1;
    waitpid(run, &status, 0);
    fs::remove_all(folder);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--receiver") return runReceiver(argv[2]);
    const char* sealed = std::getenv(folderVariable);
    if (!sealed) return sealAndRunFromTheHub(argv);
    folder = sealed;
    // The runs of the two figures interleaved, unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
