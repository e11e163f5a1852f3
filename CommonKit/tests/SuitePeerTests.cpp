// Peer checks that need no other process: requirement texts, tokens and the user rule.
#include "CommonKit/Link/SuitePeer.h"

#include "CommonKit/Link/SuiteSocket.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ulv {
namespace {

struct RequirementCase {
    const char* name;
    SuitePeer::Expected expected;
    std::optional<std::string> requirement;
};

const std::string clause =
    "certificate 1[field.1.2.840.113635.100.6.2.6] exists and certificate leaf[field.1.2.840.113635.100.6.1.13] exists";

void PrintTo(const RequirementCase& c, std::ostream* out) { *out << c.name; }

class RequirementTest : public ::testing::TestWithParam<RequirementCase> {};

TEST_P(RequirementTest, QuotesOnlyNamesThatCannotBreakOut) {
    EXPECT_EQ(SuitePeer::requirement(GetParam().expected), GetParam().requirement);
}

INSTANTIATE_TEST_SUITE_P(
    Expected, RequirementTest,
    ::testing::Values(
        RequirementCase{"plain", {"com.quembly.marrowick", "AB12CD34EF", false, std::nullopt},
                        "anchor apple generic and identifier \"com.quembly.marrowick\" and certificate leaf[subject.OU] = "
                        "\"AB12CD34EF\""},
        RequirementCase{"developerID", {"com.quembly.marrowick", "AB12CD34EF", true, std::nullopt},
                        "anchor apple generic and identifier \"com.quembly.marrowick\" and certificate leaf[subject.OU] = "
                        "\"AB12CD34EF\" and " + clause},
        RequirementCase{"lettersOfAnyScript", {"com.quembly.f\xC3\xA9nnic-dev", "T\xC3\x89" "AM", false, std::nullopt},
                        "anchor apple generic and identifier \"com.quembly.f\xC3\xA9nnic-dev\" and certificate "
                        "leaf[subject.OU] = \"T\xC3\x89" "AM\""},
        RequirementCase{"blank", {"com.quembly.fennic dev", "AB12CD34EF", false, std::nullopt}, std::nullopt},
        RequirementCase{"underscore", {"com.quembly.fennic_dev", "AB12CD34EF", false, std::nullopt}, std::nullopt},
        RequirementCase{"quoteInTeam", {"com.quembly.fennic", "AB\"12", false, std::nullopt}, std::nullopt},
        RequirementCase{"badUtf8", {"com.quembly.\xC3", "AB12CD34EF", false, std::nullopt}, std::nullopt},
        RequirementCase{"emptyIdentifier", {"", "AB12CD34EF", false, std::nullopt}, std::nullopt},
        RequirementCase{"emptyTeam", {"com.quembly.fennic", "", false, std::nullopt}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuitePeerTest, UnwritableExpectationIsTheProblem) {
    auto me = SuitePeer::tokenFor(getpid(), 1, geteuid());
    EXPECT_EQ(SuitePeer::problem(me, {"com.quembly.fennic_dev", "AB12CD34EF", false, std::nullopt}),
              "who it must be could not be written as a requirement");
}

TEST(SuitePeerTest, TokenOfAConnectedSocketNamesThisProcessAndUser) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto token = SuitePeer::token(pair[0]);
    ASSERT_TRUE(token);
    auto holder = SuitePeer::holderOf(*token);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, getpid());
    EXPECT_EQ(holder->uid, geteuid());
    EXPECT_NE(holder->startTicks, 0u);
    EXPECT_EQ(SuitePeer::userProblem(*token), std::nullopt);
    close(pair[0]);
    close(pair[1]);
}

TEST(SuitePeerTest, NoTokenForWhatIsNoConnectedSocket) {
    int file = open("/dev/null", O_RDONLY);
    int unconnected = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(SuitePeer::token(file), std::nullopt);
    EXPECT_EQ(SuitePeer::token(unconnected), std::nullopt);
    EXPECT_EQ(SuitePeer::token(-1), std::nullopt);
    close(file);
    close(unconnected);
}

// A connection's later reads keep the peer its first read pinned: they give the same token while it
// runs, none once it has ended, and a read of another socket meanwhile names that socket's own peer.
TEST(SuitePeerTest, AConnectionsLaterReadGivesTheSameTokenWhileItsPeerRunsAndNoneOnceItEnded) {
    test::TemporaryFolder folder("peer-reads");
    const std::string path = folder.path() + "/peer.sock";
    auto address = SuiteSocket::address(path);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    pid_t child = fork();
    if (child == 0) {
        close(hold[1]);
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(c, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) _exit(1);
        char byte;
        [[maybe_unused]] auto n = read(hold[0], &byte, 1);  // lives until told to end
        _exit(0);
    }
    close(hold[0]);
    int connection = accept(listening, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    {
        SuitePeer::ConnectionReads reads(connection);
        auto first = SuitePeer::token(connection);
        ASSERT_TRUE(first);
        EXPECT_EQ(SuitePeer::holderOf(*first)->pid, child);
        for (int again = 0; again < 2; ++again) EXPECT_EQ(SuitePeer::token(connection), first) << again;
        auto other = SuitePeer::token(pair[0]);
        ASSERT_TRUE(other);
        EXPECT_EQ(SuitePeer::holderOf(*other)->pid, getpid());
        close(hold[1]);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        errno = 0;
        EXPECT_EQ(SuitePeer::token(connection), std::nullopt);
        EXPECT_EQ(errno, ESRCH);
    }
    close(pair[0]);
    close(pair[1]);
    close(connection);
    close(listening);
}

TEST(SuitePeerTest, AnotherUserOrAnUnreadableTokenIsRefused) {
    EXPECT_EQ(SuitePeer::userProblem(SuitePeer::tokenFor(getpid(), 1, geteuid() + 1)), "it runs as another user");
    EXPECT_EQ(SuitePeer::userProblem(SuitePeer::Token(15, 0)), "it runs as another user");
}

TEST(SuitePeerTest, ATokenOfAnEndedOrReplacedProcessFindsNoCode) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    SuitePeer::Expected expected{"com.quembly.fennic", "AB12CD34EF", false, std::nullopt};
    EXPECT_EQ(SuitePeer::problem(SuitePeer::tokenFor(child, 1, geteuid()), expected), "its code could not be found");
    // This very process, but with another start time: a later process that took its pid.
    EXPECT_EQ(SuitePeer::problem(SuitePeer::tokenFor(getpid(), 1, geteuid()), expected), "its code could not be found");
}

}  // namespace
}  // namespace ulv
