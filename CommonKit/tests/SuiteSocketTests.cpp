// Socket paths, addresses, the lateness rule and whole-buffer transfers.
#include "CommonKit/Link/SuiteSocket.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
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
