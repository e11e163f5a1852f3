// The socket link between two processes: answers, and each failure at the end and with the words it has.
#include "CommonKit/tests/live/LinkProbe.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "CommonKit/Link/SocketSender.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/MainLoop/MainThread.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/Files.h"
#include "TestSupportKit/EventLoop.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::LinkProbe;

const std::string fennic = "com.quembly.fennic.dev";
const std::string notSaidBackCommand = "refused: its command does not say back what it was asked";

class SocketLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = root_ + "/marrowick";
        path_ = folder_ + "/fennic.dev.sock";
    }

    // A receiver probe on `path`, started and listening (or failed, as its first line says).
    std::unique_ptr<LinkProbe> receiver(const std::string& handler = "echo", const std::string& check = "link",
                                        const std::string& path = "", bool asNobody = false) {
        std::vector<std::string> args{"listen", path.empty() ? path_ : path, handler, check};
        if (asNobody) args.insert(args.begin(), "--as-nobody");
        auto probe = std::make_unique<LinkProbe>(args);
        probe->waitFor("listening");
        return probe;
    }

    // One exchange from this process with the link's own checks (or a refusal of our own).
    LinkResult exchange(const std::string& word, Plist::Data values = {}, const std::string& path = "",
                        std::optional<std::string> ownRefusal = std::nullopt, SocketSender::WhoIsThere whoIsThere = {}) {
        if (!whoIsThere) whoIsThere = [](int socket) { return SuitePeer::token(socket); };
        SocketSender sender(
            std::nullopt,
            [ownRefusal](const SuitePeer::Token& token, const std::string& bundleID) -> std::optional<std::string> {
                if (ownRefusal) return ownRefusal;
                return SuiteLink::check(token, {bundleID});
            },
            [this](const std::string& bundleID, const std::string& text) {
                std::lock_guard guard(lock_);
                refusals_.push_back(bundleID + ": " + text);
            },
            whoIsThere);
        return sender.exchange(SuiteCommand(word, std::move(values)), fennic, path.empty() ? path_ : path);
    }

    static LinkResult replyOf(const std::string& word) {
        return SuiteReply(Plist::Dictionary{{"echo", Plist(word)}});
    }
    static std::string echoOf(const LinkResult& result) {
        auto* reply = std::get_if<SuiteReply>(&result);
        if (!reply) return "(failure " + std::to_string(static_cast<int>(std::get<LinkFailure>(result))) + ")";
        auto values = reply->values();
        return values.contains("echo") && values.at("echo").asText() ? *values.at("echo").asText() : "(no echo)";
    }

    // A raw client: connects and reads frame 1; gives the socket and the receiver's challenge.
    std::pair<int, Plist::Data> rawConnect() {
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        auto address = SuiteSocket::address(path_);
        EXPECT_EQ(connect(c, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        auto header = SuiteSocket::read(4, c);
        EXPECT_EQ(header, (Plist::Data{0, 0, 0, 16}));
        auto r = SuiteSocket::read(16, c);
        return {c, r.value_or(Plist::Data{})};
    }
    static Plist::Data join(std::initializer_list<Plist::Data> parts) {
        Plist::Data all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The end of the stream; or a reset, which is how the receiver's end shows when it closes with
    // bytes of ours still unread.
    static bool closedByPeer(int c) {
        char byte;
        const ssize_t n = recv(c, &byte, 1, 0);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }

    test::TemporaryFolder temporary_{"suite-link"};
    std::string root_ = temporary_.path(), folder_, path_;
    std::mutex lock_;
    std::vector<std::string> refusals_;
};

TEST_F(SocketLinkTest, ALinkedCommandGoesOutAndItsAnswerComesBack) {
    auto probe = receiver();
    ASSERT_TRUE(probe->saw("listening"));
    struct stat socketInfo {}, folderInfo {};
    ASSERT_EQ(lstat(path_.c_str(), &socketInfo), 0);
    ASSERT_EQ(stat(folder_.c_str(), &folderInfo), 0);
    EXPECT_TRUE(S_ISSOCK(socketInfo.st_mode));
    EXPECT_EQ(socketInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);

    // The receiver accepts on a thread of its own named "SuiteLink", which never takes a quit signal.
    bool named = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(probe->pid()) + "/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != "SuiteLink") continue;
        named = true;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0) {
                unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                for (int s : {SIGTERM, SIGINT, SIGHUP}) EXPECT_TRUE(mask & (1ull << (s - 1))) << s;
            }
    }
    EXPECT_TRUE(named);

    EXPECT_EQ(exchange("set-keys"), replyOf("set-keys"));
    EXPECT_EQ(exchange("menu"), replyOf("menu"));
    EXPECT_TRUE(probe->waitFor("served set-keys"));
    EXPECT_TRUE(refusals_.empty());

    // Stopping removes the socket file and ends the accept thread without a word.
    EXPECT_EQ(probe->stop(), 0);
    EXPECT_TRUE(probe->saw("stopped"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
    for (const auto& line : probe->lines()) EXPECT_EQ(line.find("late:"), std::string::npos) << line;
}

// The receiver checks its peer while the sender reads the challenge and checks it in turn: a sender
// refused only by the receiver has sent its command by then, and that command is never read.
TEST_F(SocketLinkTest, AReceiversRefusalReachesTheSenderAsNoAnswer) {
    auto probe = receiver("echo", "refuse-once-sent");
    EXPECT_EQ(exchange("tour"), LinkResult(LinkFailure::noAnswer));
    EXPECT_TRUE(probe->waitFor("refused: refused as the test asked"));
    EXPECT_TRUE(probe->saw("its command had come"));
    EXPECT_TRUE(refusals_.empty());

    // What a refused peer sent is dropped unread: its connection is reset under it, not ended.
    auto [c, r] = rawConnect();
    ASSERT_EQ(r.size(), 16u);
    auto command = SuiteFrame::payload(SuiteCommand("tour", {}));
    ASSERT_TRUE(SuiteSocket::write(*SuiteFrame::frame(join({r, SuiteSocket::challenge(), *command})), c));
    char byte;
    errno = 0;
    EXPECT_EQ(recv(c, &byte, 1, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
    close(c);
    probe->stop();
    EXPECT_FALSE(probe->saw("served"));
}

TEST_F(SocketLinkTest, ASendersOwnRefusalIsRefusedAndNothingIsCarriedOut) {
    auto probe = receiver();
    EXPECT_EQ(exchange("tour", {}, "", "not the app"), LinkResult(LinkFailure::refused));
    EXPECT_EQ(refusals_, std::vector<std::string>{fennic + ": not the app"});
    probe->stop();
    EXPECT_FALSE(probe->saw("served"));
}

TEST_F(SocketLinkTest, APeerWhoseTokenIsUnknownOrChangesIsRefusedAtEitherEnd) {
    struct Case {
        std::string mode;
        std::string line;
    };
    for (const auto& c : std::vector<Case>{{"no-token", "refused: Linux did not say who it is (3)"},
                                           {"token-shifts", "refused: what wrote the command is not what was checked"}}) {
        auto probe = receiver("echo", c.mode);
        EXPECT_EQ(exchange("tour"), LinkResult(LinkFailure::noAnswer)) << c.mode;
        EXPECT_TRUE(probe->waitFor(c.line)) << c.mode;
        probe->stop();
        EXPECT_FALSE(probe->saw("served")) << c.mode;
    }

    auto probe = receiver();
    auto none = [](int) -> std::optional<SuitePeer::Token> {
        errno = ESRCH;
        return std::nullopt;
    };
    EXPECT_EQ(exchange("tour", {}, "", std::nullopt, none), LinkResult(LinkFailure::refused));
    auto calls = std::make_shared<int>(0);
    auto shifting = [calls](int socket) {
        auto token = SuitePeer::token(socket);
        if (token && (*calls)++ == 1) token->back() ^= 1;
        return token;
    };
    EXPECT_EQ(exchange("tour", {}, "", std::nullopt, shifting), LinkResult(LinkFailure::refused));
    EXPECT_EQ(refusals_, (std::vector<std::string>{fennic + ": Linux did not say who it is (3)",
                                                   fennic + ": what wrote the answer is not what was checked"}));
}

TEST_F(SocketLinkTest, AFolderOthersMayWriteIsRefused) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::all);
    auto probe = receiver();
    EXPECT_TRUE(probe->saw("failed: the socket's folder is not safe: the folder " + folder_ +
                           " may be written by others (mode 0777); it is not used"))
        << (probe->lines().empty() ? "" : probe->lines().front());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
}

TEST_F(SocketLinkTest, EachBrokenAnswerFailsTheSenderAsItShould) {
    struct Case {
        std::string mode;
        LinkFailure failure;
        std::vector<std::string> refusals;
    };
    const std::string notSaidBack = fennic + ": its answer does not say back what it was asked";
    const std::vector<Case> cases{
        {"silent", LinkFailure::noAnswer, {}},
        {"short-challenge", LinkFailure::noAnswer, {}},
        {"zero-answer", LinkFailure::refused, {notSaidBack}},
        {"wrong-echo", LinkFailure::refused, {notSaidBack}},
        {"withheld", LinkFailure::tooLarge, {}},
        {"bad-reply", LinkFailure::noAnswer, {}},
        {"short-answer", LinkFailure::noAnswer, {}},
    };
    for (const auto& c : cases) {
        const std::string path = folder_ + "-" + c.mode + ".sock";
        LinkProbe probe({"misbehave", path, c.mode});
        ASSERT_TRUE(probe.waitFor("listening")) << c.mode;
        refusals_.clear();
        EXPECT_EQ(exchange("tour", {}, path), LinkResult(c.failure)) << c.mode;
        EXPECT_EQ(refusals_, c.refusals) << c.mode;
    }
}

TEST_F(SocketLinkTest, MalformedOrShortCommandFramesAreNeverCarriedOut) {
    auto probe = receiver();
    const Plist::Data s(16, 0x5A);
    const Plist::Data tour = *SuiteFrame::payload(SuiteCommand("tour", {}));
    struct Case {
        std::string what;
        std::function<Plist::Data(const Plist::Data& r)> bytes;
        std::optional<std::string> line;  // what the receiver says, if anything
    };
    const std::vector<Case> cases{
        {"31 bytes", [&](const Plist::Data& r) { return *SuiteFrame::frame(join({r, Plist::Data(15, 1)})); }, notSaidBackCommand},
        {"another challenge", [&](const Plist::Data&) { return *SuiteFrame::frame(join({s, s, tour})); }, notSaidBackCommand},
        {"empty frame", [&](const Plist::Data&) { return Plist::Data{0, 0, 0, 0}; }, notSaidBackCommand},
        {"over the limit", [&](const Plist::Data&) { return Plist::Data{0, 1, 0, 1}; }, std::nullopt},
        {"short frame", [&](const Plist::Data& r) { return join({Plist::Data{0, 0, 0, 200}, r, s}); }, std::nullopt},
        {"unreadable command", [&](const Plist::Data& r) { return *SuiteFrame::frame(join({r, s, Plist::Data{1, 2, 3}})); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto [socket, r] = rawConnect();
        ASSERT_EQ(r.size(), 16u);
        EXPECT_TRUE(SuiteSocket::write(c.bytes(r), socket)) << c.what;
        if (c.what == "short frame") shutdown(socket, SHUT_WR);
        EXPECT_TRUE(closedByPeer(socket)) << c.what;
        close(socket);
        // A good command after it is served, so everything the receiver said of the bad one came before.
        EXPECT_EQ(exchange("menu"), replyOf("menu")) << c.what;
        ASSERT_TRUE(probe->waitFor("served menu"));
        std::vector<std::string> said;
        for (const auto& line : probe->lines())
            if (line != "listening" && line != "served menu") said.push_back(line);
        EXPECT_EQ(said, c.line ? std::vector<std::string>{*c.line} : std::vector<std::string>{}) << c.what;
        probe->stop();
        probe = receiver();
    }
}

// A peer that sends its command one byte a second never lets any single read wait long: the exchange's
// deadline cuts it, and the next command is served.
TEST_F(SocketLinkTest, APeerDrippingItsCommandIsCutAtTheExchangesDeadline) {
    auto probe = receiver();
    auto [socket, r] = rawConnect();
    ASSERT_EQ(r.size(), 16u);
    const auto started = std::chrono::steady_clock::now();
    const Plist::Data command = *SuiteFrame::frame(join({r, Plist::Data(16, 0x5A), *SuiteFrame::payload(SuiteCommand("tour", {}))}));
    bool cut = false;
    for (std::size_t i = 0; i < command.size() && i < 12 && !cut; ++i) {
        // A byte that cannot go once the receiver has ended the connection finds it cut too.
        if (send(socket, &command[i], 1, MSG_NOSIGNAL) != 1) {
            cut = errno == EPIPE || errno == ECONNRESET;
            break;
        }
        pollfd p{socket, POLLIN, 0};
        // Anything the receiver sends now, or its end of the connection, comes within the second.
        cut = poll(&p, 1, 1000) == 1 && closedByPeer(socket);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    close(socket);
    EXPECT_TRUE(cut);
    EXPECT_LT(took, SuiteSocket::patience + 1.5);
    EXPECT_EQ(exchange("menu"), replyOf("menu"));
    EXPECT_FALSE(probe->saw("served tour"));
}

// Out of descriptors, the receiver cannot take a connection for a while; it says so once, and takes
// the waiting command as soon as it can.
TEST_F(SocketLinkTest, AcceptRunningOutOfDescriptorsIsWaitedOut) {
    auto probe = receiver();
    probe->tell("exhaust");
    ASSERT_TRUE(probe->waitFor("exhausted"));
    // The connection accept was waiting for takes the last descriptor; once it is closed, none is left.
    int poke = socket(AF_UNIX, SOCK_STREAM, 0);
    auto address = SuiteSocket::address(path_);
    ASSERT_EQ(connect(poke, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    const std::string note = "late: the link could not take a command: accept failed (24); it waits and goes on listening";
    EXPECT_TRUE(probe->waitFor(note));
    close(poke);
    auto waiting = std::async(std::launch::async, [this] { return exchange("tour"); });
    probe->tell("release");
    ASSERT_TRUE(probe->waitFor("released"));
    EXPECT_EQ(waiting.get(), replyOf("tour"));
    EXPECT_EQ(exchange("menu"), replyOf("menu"));
    int said = 0;
    for (const auto& line : probe->lines()) said += line == note;
    EXPECT_EQ(said, 1);
}

TEST_F(SocketLinkTest, AnAnswerTooLargeIsWithheldAndTheSenderToldSo) {
    auto probe = receiver("big");
    EXPECT_EQ(exchange("menu"), LinkResult(LinkFailure::tooLarge));
    EXPECT_TRUE(probe->waitFor("late: menu: its answer is too large to send (over 65536 bytes); its sender is told so"));
}

TEST_F(SocketLinkTest, AHandlerTakingFourSecondsIsCarriedOutAfterTheSenderGaveUp) {
    auto probe = receiver("slow");
    EXPECT_EQ(exchange("tour"), LinkResult(LinkFailure::noAnswer));
    EXPECT_TRUE(probe->waitFor(
        "late: tour: carried out, but it took 4 s, and its sender had stopped waiting for the answer"));
    EXPECT_TRUE(probe->saw("served tour"));
}

TEST_F(SocketLinkTest, ACommandWhoseSenderClosedIsNotCarriedOut) {
    auto probe = receiver();
    probe->tell("stall 0.5");
    ASSERT_TRUE(probe->waitFor("stalling"));
    auto [socket, r] = rawConnect();
    SuiteSocket::write(*SuiteFrame::frame(join({r, Plist::Data(16, 3), *SuiteFrame::payload(SuiteCommand("tour", {}))})),
                       socket);
    close(socket);
    EXPECT_TRUE(probe->waitFor("late: tour: come to 0 s after it was read, its sender no longer waiting; not carried out"))
        << ::testing::PrintToString(probe->lines());
    EXPECT_EQ(exchange("menu"), replyOf("menu"));
    EXPECT_TRUE(probe->waitFor("served menu"));
    EXPECT_FALSE(probe->saw("served tour"));
}

TEST_F(SocketLinkTest, ACommandReachingTheMainThreadThreeSecondsLateIsNotCarriedOut) {
    auto probe = receiver();
    probe->tell("stall 3.5");
    ASSERT_TRUE(probe->waitFor("stalling"));
    EXPECT_EQ(exchange("tour"), LinkResult(LinkFailure::noAnswer));
    EXPECT_TRUE(probe->waitFor("late: tour: come to 3 s after it was read, its sender no longer waiting; not carried out"));
    EXPECT_EQ(exchange("menu"), replyOf("menu"));
    EXPECT_TRUE(probe->waitFor("served menu"));
    EXPECT_FALSE(probe->saw("served tour"));
    EXPECT_FALSE(probe->saw("carried out, but"));
}

TEST_F(SocketLinkTest, AStaleSocketIsReplacedAndAnyOtherFileLeftAlone) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    {
        int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        auto address = SuiteSocket::address(path_);
        ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        close(stale);
    }
    ASSERT_TRUE(fs::exists(fs::symlink_status(path_)));
    EXPECT_EQ(exchange("tour"), LinkResult(LinkFailure::notReachable));
    auto probe = receiver();
    ASSERT_TRUE(probe->saw("listening"));
    EXPECT_EQ(exchange("tour"), replyOf("tour"));
    probe->stop();

    std::ofstream(path_) << "not a socket";
    auto refused = receiver();
    EXPECT_TRUE(refused->saw("failed: the socket could not be made (98)"));
    EXPECT_EQ(test::contentOf(path_), "not a socket");
}

TEST_F(SocketLinkTest, ASecondListenerDoesNotStartAndTheFirstKeepsItsSocket) {
    auto first = receiver();
    auto second = receiver();
    EXPECT_TRUE(second->saw("failed: another copy of the app is listening already"));
    EXPECT_EQ(second->wait() >> 8, 2);
    EXPECT_EQ(exchange("tour"), replyOf("tour"));
    first->stop();

    // A listener of some other program, which holds no lock: the probe connection finds it.
    int other = socket(AF_UNIX, SOCK_STREAM, 0);
    auto address = SuiteSocket::address(path_);
    ASSERT_EQ(bind(other, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(listen(other, 8), 0);
    auto third = receiver();
    EXPECT_TRUE(third->saw("failed: another copy of the app is listening already"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(path_)));
    close(other);
}

TEST_F(SocketLinkTest, APathOf103BytesListensAndOneOf104IsTooLong) {
    const std::string prefix = root_ + "/";
    const std::string path103 = prefix + std::string(103 - prefix.size() - 5, 'p') + ".sock";
    ASSERT_EQ(path103.size(), 103u);
    const std::string path104 = prefix + std::string(104 - prefix.size() - 5, 'p') + ".sock";
    auto ok = receiver("echo", "link", path103);
    ASSERT_TRUE(ok->saw("listening"));
    EXPECT_EQ(exchange("tour", {}, path103), replyOf("tour"));
    auto tooLong = receiver("echo", "link", path104);
    EXPECT_TRUE(tooLong->saw("failed: the socket's path is too long (104 bytes)"));
    EXPECT_EQ(exchange("tour", {}, path104), LinkResult(LinkFailure::notReachable));
}

TEST_F(SocketLinkTest, ACommandOfTheLargestSizeIsSentAndOneByteMoreIsNot) {
    auto valuesFor = [](std::size_t payload) {
        for (std::size_t n = payload; n > 0; --n)
            if (SuiteFrame::payload(SuiteCommand("tour", Plist::Data(n, 1)))->size() == payload) return Plist::Data(n, 1);
        return Plist::Data{};
    };
    auto largest = valuesFor(65504);
    auto over = valuesFor(65505);
    ASSERT_FALSE(largest.empty());
    ASSERT_FALSE(over.empty());
    auto probe = receiver();
    EXPECT_EQ(exchange("tour", largest), replyOf("tour"));
    // Nobody listens there: too large is found before any connection.
    EXPECT_EQ(exchange("tour", over, root_ + "/nobody.sock"), LinkResult(LinkFailure::tooLarge));
    EXPECT_EQ(exchange("tour", {}, root_ + "/nobody.sock"), LinkResult(LinkFailure::notReachable));
}

TEST_F(SocketLinkTest, APeerOfAnotherUserIsRefusedAtEitherEnd) {
    // Let the other user reach the socket at all, so that the link's own check is what refuses it.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    {
        auto probe = receiver();
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                                   fs::perms::others_write);
        // Each end refuses the other, and the sender, which has the challenge before the receiver's
        // refusal ends the connection, reports its own refusal.
        LinkProbe sender({"--as-nobody", "send", path_, "tour"});
        EXPECT_EQ(sender.wait(), 0);
        EXPECT_TRUE(sender.saw("refused: " + fennic + ": it runs as another user"));
        EXPECT_TRUE(sender.saw("failure refused"));
        EXPECT_TRUE(probe->waitFor("refused: it runs as another user"));
        probe->stop();
        EXPECT_FALSE(probe->saw("served"));
    }
    // A receiver of another user that takes anyone: the sender refuses it.
    const std::string theirs = root_ + "/nobody";
    fs::create_directories(theirs);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    auto probe = receiver("echo", "accept", theirs + "/fennic.dev.sock", true);
    ASSERT_TRUE(probe->saw("listening"));
    EXPECT_EQ(exchange("tour", {}, theirs + "/fennic.dev.sock"), LinkResult(LinkFailure::refused));
    EXPECT_EQ(refusals_, std::vector<std::string>{fennic + ": it runs as another user"});
    probe->stop();
    EXPECT_FALSE(probe->saw("served"));
}

TEST_F(SocketLinkTest, AStoppedReceiverHasNoSocketAndCanStartAgain) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::vector<std::string> notes;
    SocketReceiver receiver(
        path_, [](const SuitePeer::Token& token) { return SuiteLink::check(token, SuiteLink::expectedSenders()); },
        [&](const std::string& text) { notes.push_back(text); }, [&](const std::string& text) { notes.push_back(text); },
        [](int socket) { return SuitePeer::token(socket); });
    bool onMain = false;
    auto handler = [&](const SuiteCommand& c) {
        onMain = MainThread::isMain();
        return SuiteReply(Plist::Dictionary{{"echo", Plist(c.word)}});
    };
    for (const std::string word : {"tour", "menu"}) {
        receiver.start(handler);
        EXPECT_TRUE(receiver.isListening());
        LinkProbe sender({"send", path_, word});
        EXPECT_TRUE(sender.waitFor("reply " + word, 20, test::runPending)) << ::testing::PrintToString(sender.lines());
        EXPECT_TRUE(onMain);
        receiver.stop();
        EXPECT_FALSE(receiver.isListening());
        EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
        receiver.stop();
    }
    // Give a stopped accept thread the time to say something it must not say.
    test::runFor(0.2);
    EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
}

TEST_F(SocketLinkTest, SendsRunSideBySideAndReplyOnTheMainThreadLater) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    auto probe = receiver();
    auto sender = SuiteLink::sender();
    std::vector<std::string> replies;
    bool allOnMain = true;
    auto reply = [&](LinkResult result) {
        allOnMain = allOnMain && MainThread::isMain();
        replies.push_back(echoOf(result));
    };
    // The default folder is the runtime folder's; point this sender's at the probe's socket through it.
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    sender->send(SuiteCommand("tour", {}), fennic, reply);
    sender->send(SuiteCommand("menu", {}), fennic, reply);
    sender->send(SuiteCommand("gather", {}), "com.quembly.gorrish.dev", reply);
    EXPECT_TRUE(replies.empty());
    test::runUntil([&] { return replies.size() == 3; });
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{"(failure 0)", "menu", "tour"}));
    EXPECT_TRUE(allOnMain);
}

// The link's ends in this process, with a main loop for their hand-overs.
class SocketLinkInThisProcess : public SocketLinkTest {
protected:
    // A receiver on the test's path that takes every peer and says nothing.
    std::unique_ptr<SocketReceiver> quietReceiver(SocketReceiver::WhoIsThere whoIsThere = [](int socket) {
        return SuitePeer::token(socket);
    }) {
        return std::make_unique<SocketReceiver>(
            path_, [](const SuitePeer::Token&) { return std::nullopt; }, [](const std::string&) {},
            [](const std::string&) {}, std::move(whoIsThere));
    }

    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
};

TEST_F(SocketLinkInThisProcess, ASendBeyondTheQueuesRoomIsRefusedAtOnceAndTheOthersStillAnswer) {
    // A listener that never accepts: the one exchange running holds the only worker until it goes.
    fs::create_directories(folder_);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    auto address = SuiteSocket::address(path_);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(listen(listening, 8), 0);

    SocketSender sender(
        folder_, [](const SuitePeer::Token&, const std::string&) { return std::nullopt; },
        [](const std::string&, const std::string&) {}, [](int socket) { return SuitePeer::token(socket); },
        SocketSender::Limits{1, 2});
    std::vector<std::string> replies;
    auto replyAs = [&](const std::string& word) {
        return [&replies, word](LinkResult result) { replies.push_back(word + " " + echoOf(result)); };
    };
    sender.send(SuiteCommand("tour", {}), fennic, replyAs("running"));
    sender.send(SuiteCommand("menu", {}), fennic, replyAs("waiting"));
    sender.send(SuiteCommand("gather", {}), fennic, replyAs("beyond"));
    EXPECT_TRUE(replies.empty()) << "even a refusal comes later, from the main queue";
    test::runUntil([&] { return !replies.empty(); });
    EXPECT_EQ(replies, std::vector<std::string>{"beyond (failure 0)"});

    // Once the running one is connected, letting it go answers it, and the waiting one is then sent to
    // a socket nobody serves.
    pollfd connected{listening, POLLIN, 0};
    ASSERT_EQ(poll(&connected, 1, 20000), 1);
    close(listening);
    test::runUntil([&] { return replies.size() == 3; });
    EXPECT_EQ(replies, (std::vector<std::string>{"beyond (failure 0)", "running (failure 2)", "waiting (failure 0)"}));
}

TEST_F(SocketLinkInThisProcess, StoppingWhileACommandWaitsForTheMainThreadJoinsTheLinkAndCarriesNothingOut) {
    std::atomic<int> tokenReads = 0;
    auto receiver = quietReceiver([&](int socket) {
        ++tokenReads;  // the second read comes once the command is in, just before the hand-over
        return SuitePeer::token(socket);
    });
    bool carriedOut = false;
    receiver->start([&](const SuiteCommand&) {
        carriedOut = true;
        return SuiteReply(Plist::Dictionary{});
    });
    LinkProbe sender({"send", path_, "tour"});
    // The main thread never turns its loop here: the link thread waits for it, and stop must not.
    while (tokenReads < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    receiver->stop();
    EXPECT_FALSE(receiver->isListening());
    EXPECT_TRUE(sender.waitFor("failure noAnswer"));
    test::runFor(0.2);
    EXPECT_FALSE(carriedOut);
}

TEST_F(SocketLinkInThisProcess, AReceiverStoppedFromInsideItsHandlerEndsWithoutWaitingForItself) {
    auto receiver = quietReceiver();
    bool handled = false;
    receiver->start([&](const SuiteCommand& command) {
        receiver->stop();
        handled = true;
        return SuiteReply(Plist::Dictionary{{"echo", Plist(command.word)}});
    });
    LinkProbe sender({"send", path_, "tour"});
    EXPECT_TRUE(sender.waitFor("failure noAnswer", 20, test::runPending)) << ::testing::PrintToString(sender.lines());
    EXPECT_TRUE(handled);
    EXPECT_FALSE(receiver->isListening());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
    // The thread is joined from the main queue once the handler is over, and the receiver starts again.
    test::runFor(0.2);
    receiver->start([](const SuiteCommand& command) { return SuiteReply(Plist::Dictionary{{"echo", Plist(command.word)}}); });
    LinkProbe again({"send", path_, "menu"});
    EXPECT_TRUE(again.waitFor("reply menu", 20, test::runPending)) << ::testing::PrintToString(again.lines());
    receiver->stop();
}

}  // namespace
}  // namespace ulv
