// Worker threads carry their name and leave the quit signals to the main thread.
#include "CommonKit/Link/WorkerThread.h"

#include "Platform/MainLoop/QuitSignals.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace ulv {
namespace {

TEST(WorkerThreadTest, RunsNamedWithTheQuitSignalsBlockedAndLeavesTheCallersMaskAlone) {
    std::string name;
    std::vector<bool> blocked;
    WorkerThread::start("suite.link", [&] {
        char text[16] = {};
        pthread_getname_np(pthread_self(), text, sizeof text);
        name = text;
        for (int s : quitSignals) blocked.push_back(isBlockedInThisThread(s));
    }).join();
    EXPECT_EQ(name, "suite.link");
    EXPECT_EQ(blocked, (std::vector<bool>{true, true, true}));
    for (int s : quitSignals) EXPECT_FALSE(isBlockedInThisThread(s)) << s;
}

}  // namespace
}  // namespace ulv
