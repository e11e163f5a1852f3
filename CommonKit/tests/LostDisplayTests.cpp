// A program that must put things back before it ends is not ended by a write to a connection whose
// other end is gone, and the programs it starts are left as they would be.
#include "CommonKit/Life/LostDisplay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv {
namespace {

// In a child of its own, since the program's signal handling changes for good.
TEST(LostDisplayDeathTest, AWriteAfterThePeerLeftFailsInsteadOfEndingTheProgramAndStartedProgramsAreLeftAsUsual) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Subscription kept = LostDisplay::whenLost([] {});
            int ends[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::_Exit(10);
            ::close(ends[1]);
            const char byte = 0;
            if (::write(ends[0], &byte, 1) != -1 || errno != EPIPE) std::_Exit(11);
            // A started program meets SIGPIPE as it would without this one before it.
            const int status = std::system("kill -s PIPE $$; exit 3");
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGPIPE) std::_Exit(12);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ulv
