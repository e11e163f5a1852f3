// Socket paths, addresses, the lateness rule, whole-buffer transfers and frames.
#include "CommonKit/Link/SuiteSocket.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ulv {
namespace {

TEST(SuiteSocketTest, PathDropsTheSuitePrefixAndJoinsTheFolder) {
    struct Case {
        std::string identifier;
        std::optional<std::string> folder;
        std::string path;
    };
    for (const auto& c : std::vector<Case>{
             {"com.quembly.fennic.dev", "/run/user/1/marrowick", "/run/user/1/marrowick/fennic.dev.sock"},
             {"com.quembly.fennic", "/f", "/f/fennic.sock"},
             {"org.other.app", "/f", "/f/org.other.app.sock"},
             {"com.quemblyx.app", "/f", "/f/com.quemblyx.app.sock"},
             {"com.quembly.fennic", "/f/", "/f//fennic.sock"},
         })
        EXPECT_EQ(SuiteSocket::path(c.identifier, c.folder), c.path) << c.identifier;
}

TEST(SuiteSocketTest, DefaultFolderIsTheRuntimeFoldersMarrowick) {
    test::TemporaryFolder folder{"suite-socket"};
    const char* pattern = folder.path().c_str();
    const char* before = getenv("XDG_RUNTIME_DIR");
    std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    EXPECT_EQ(SuiteSocket::path("com.quembly.fennic"), std::string(pattern) + "/marrowick/fennic.sock");
    if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}

TEST(SuiteSocketTest, AddressHoldsAtMost103Bytes) {
    const std::string ascii103 = "/" + std::string(102, 'a');
    // "é" is two bytes: 101 + 2 = 103 and 102 + 2 = 104.
    const std::string accented103 = "/" + std::string(100, 'a') + "\xC3\xA9";
    const std::string accented104 = "/" + std::string(101, 'a') + "\xC3\xA9";
    auto a = SuiteSocket::address(ascii103);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->sun_family, AF_UNIX);
    EXPECT_EQ(std::string(a->sun_path), ascii103);
    EXPECT_TRUE(SuiteSocket::address(accented103));
    EXPECT_FALSE(SuiteSocket::address(ascii103 + "a"));
    EXPECT_FALSE(SuiteSocket::address(accented104));
}

TEST(SuiteSocketTest, LateFromThreeSecondsOn) {
    struct Case {
        double received, now;
        bool late;
    };
    for (auto c : {Case{100, 102.999, false}, Case{100, 103, true}, Case{100, 104.5, true}, Case{100, 99, false}})
        EXPECT_EQ(SuiteSocket::isTooLate(c.received, c.now), c.late) << c.now;
}

TEST(SuiteSocketTest, ChallengesAreFreshSixteenBytes) {
    auto a = SuiteSocket::challenge(), b = SuiteSocket::challenge();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
}

TEST(SuiteSocketTest, ReadsWholeCountsOrNothing) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Plist::Data bytes{1, 2, 3, 4, 5};
    EXPECT_TRUE(SuiteSocket::write(bytes, pair[0]));
    EXPECT_EQ(SuiteSocket::read(0, pair[1]), Plist::Data{});
    EXPECT_EQ(SuiteSocket::read(3, pair[1]), (Plist::Data{1, 2, 3}));
    close(pair[0]);
    // Two bytes are left and the stream ends: a count of three is not there.
    EXPECT_EQ(SuiteSocket::read(3, pair[1]), std::nullopt);
    close(pair[1]);
}

struct FrameCase {
    const char* name;
    std::vector<Plist::Data> pieces;  // written one after another, each as it comes
    bool closeAfter;
    std::size_t firstPayload;
    std::optional<std::size_t> length;
    std::optional<Plist::Data> payload;
    Plist::Data left;  // what the socket still holds after the frame (before its end, when closed)
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class ReadFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ReadFrameTest, TakesOneFrameWhateverPiecesItComesIn) {
    const auto& c = GetParam();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int on = 1;
    ASSERT_EQ(setsockopt(pair[1], SOL_SOCKET, SO_PASSCRED, &on, sizeof on), 0);
    std::thread writer([&] {
        for (const auto& piece : c.pieces) {
            SuiteSocket::write(piece, pair[0]);
            // Each piece on its own, as a peer's separate writes come.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (c.closeAfter) shutdown(pair[0], SHUT_WR);
    });
    std::vector<pid_t> writers;
    auto frame = SuiteSocket::readFrame(pair[1], SuiteSocket::deadlineFromNow(), c.firstPayload,
                                        [](std::size_t length) { return length != 7; }, &writers);
    writer.join();
    EXPECT_EQ(frame.length, c.length);
    EXPECT_EQ(frame.payload, c.payload);
    if (frame.length) {
        EXPECT_FALSE(writers.empty());
        for (pid_t w : writers) EXPECT_EQ(w, getpid()) << "each piece's writer is noted";
    }
    shutdown(pair[0], SHUT_WR);
    Plist::Data left;
    std::uint8_t byte;
    while (recv(pair[1], &byte, 1, MSG_DONTWAIT) == 1) left.push_back(byte);
    EXPECT_EQ(left, c.left);
    close(pair[0]);
    close(pair[1]);
}

const Plist::Data abc{'a', 'b', 'c'};

INSTANTIATE_TEST_SUITE_P(
    Pieces, ReadFrameTest,
    ::testing::Values(
        FrameCase{"whole", {*SuiteFrame::frame(abc)}, false, SuiteFrame::most, 3, abc, {}},
        FrameCase{"headerThenPayloadInTwo", {{0, 0, 0, 3}, {'a'}, {'b', 'c'}}, false, SuiteFrame::most, 3, abc, {}},
        FrameCase{"headerInTwo", {{0, 0}, {0, 3, 'a', 'b', 'c'}}, false, SuiteFrame::most, 3, abc, {}},
        FrameCase{"empty", {{0, 0, 0, 0}}, false, SuiteFrame::most, 0, Plist::Data{}, {}},
        // What a peer sends past its frame is dropped with it, unless the first read asks no more than
        // the payload it must have.
        FrameCase{"pastTheFrame", {{0, 0, 0, 3, 'a', 'b', 'c', 'x', 'y'}}, false, SuiteFrame::most, 3, abc, {}},
        FrameCase{"pastTheFrameWhenItsSizeIsKnown", {{0, 0, 0, 3, 'a', 'b', 'c', 'x', 'y'}}, false, 3, 3, abc, {'x', 'y'}},
        FrameCase{"moreThanTheFirstReadAsks", {{0, 0, 0, 3, 'a', 'b', 'c', 'x'}}, false, 1, 3, abc, {'x'}},
        FrameCase{"lengthNotWanted", {{0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7}}, false, 0, 7, std::nullopt, {1, 2, 3, 4, 5, 6, 7}},
        FrameCase{"overTheLimit", {{0, 1, 0, 1, 9}}, false, 0, std::nullopt, std::nullopt, {9}},
        FrameCase{"endsInThePayload", {{0, 0, 0, 3, 'a'}}, true, SuiteFrame::most, 3, std::nullopt, {}},
        FrameCase{"endsInTheHeader", {{0, 0}}, true, SuiteFrame::most, std::nullopt, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A brief look says whether the peer has written or gone, and takes nothing: what it found is still
// there for the read that follows.
TEST(SuiteSocketTest, ABriefLookFindsBytesOrTheEndAndTakesNothing) {
    struct Case {
        const char* name;
        std::string written;
        bool closed;
        bool found;
    };
    for (const auto& c : std::vector<Case>{
             {"nothingYet", "", false, false},
             {"bytesWaiting", "abc", false, true},
             {"peerGone", "", true, true},
             {"bytesThenGone", "ab", true, true},
         }) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        if (!c.written.empty()) {
            ASSERT_EQ(::write(pair[1], c.written.data(), c.written.size()), ssize_t(c.written.size()));
        }
        if (c.closed) close(pair[1]);
        EXPECT_EQ(SuiteSocket::readableSoon(pair[0], std::chrono::microseconds(200)), c.found) << c.name;
        if (!c.written.empty()) {
            auto read = SuiteSocket::read(c.written.size(), pair[0], SuiteSocket::deadlineFromNow());
            ASSERT_TRUE(read) << c.name;
            EXPECT_EQ(std::string(read->begin(), read->end()), c.written) << c.name;
        }
        close(pair[0]);
        if (!c.closed) close(pair[1]);
    }
}

TEST(SuiteSocketTest, WritingToAGoneEndFailsWithoutASignal) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    // SIGPIPE keeps its default action here: a signal would end the test program.
    EXPECT_FALSE(SuiteSocket::write(Plist::Data(10, 0), pair[0]));
    close(pair[0]);
}

}  // namespace
}  // namespace ulv
