// The quit-restoring start's watching, waiting and polite asking, against real processes.
#include "CommonKit/Life/QuitRestoringCommand.h"

#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

enum class Copy { running, goneBeforeTheWait };

struct WaitCase {
    const char* title;
    std::vector<Copy> copies;
    bool askPolitely;
    double seconds;
    bool allEnded;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.title; }

class QuitRestoringWait : public testing::TestWithParam<WaitCase> {};

TEST_P(QuitRestoringWait, waitsForEveryCopyWithinOneDeadline) {
    const WaitCase& c = GetParam();
    std::vector<pid_t> children;
    QuitRestoring::Seams::Pids pids;
    for (std::size_t i = 0; i < c.copies.size(); ++i) {
        pid_t pid = test::ChildProcess::startSleeper();
        children.push_back(pid);
        pids.push_back(pid);
    }
    auto seams = QuitRestoringCommand::seams(QuitRestoringCommand::Asking::politeQuit, "com.quembly.test.unused");
    auto waiter = seams.watch(pids);
    // A copy that ends between the listing and the wait.
    for (std::size_t i = 0; i < c.copies.size(); ++i)
        if (c.copies[i] == Copy::goneBeforeTheWait) test::ChildProcess::killNow(children[i]);
    if (c.askPolitely) seams.ask(pids);
    EXPECT_EQ(waiter(c.seconds), c.allEnded);
    for (std::size_t i = 0; i < c.copies.size(); ++i)
        if (c.copies[i] == Copy::running) test::ChildProcess::killNow(children[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitRestoringWait,
    testing::Values(WaitCase{"politeQuitEndsEveryCopy", {Copy::running, Copy::running}, true, 20, true},
                    WaitCase{"aCopyGoneBeforeTheWaitIsPassedOver", {Copy::goneBeforeTheWait, Copy::running}, true, 20, true},
                    WaitCase{"copiesNotAskedAreStillRunningAtTheDeadline", {Copy::running, Copy::running}, false, 0.3, false},
                    WaitCase{"everyCopyGoneBeforeTheWait", {Copy::goneBeforeTheWait}, false, 0.3, true}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace ulv
