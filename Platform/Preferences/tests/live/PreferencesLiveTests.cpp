// Two processes writing one domain at the same time lose none of each other's keys.
#include "Platform/Preferences/Preferences.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv {
namespace {

TEST(PreferencesBetweenProcesses, TwoWritersAtOnceKeepEveryKey) {
    test::TemporaryFolder folder{"preferences-live"};
    const std::string& root = folder.path();
    const auto env = Places::Environment::fromTable({{"HOME", root}, {"XDG_CONFIG_HOME", root + "/config"}});
    constexpr int keysEach = 500;

    // Both writers wait on one pipe so that they start together.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(2);
            Preferences prefs("com.quembly.shared", env);
            for (int i = 0; i < keysEach; ++i)
                if (prefs.setValue("writer" + std::to_string(w) + "." + std::to_string(i), Plist(i))) _exit(1);
            _exit(0);
        }
    }
    close(start[0]);
    close(start[1]);  // end of file releases both writers
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    Preferences prefs("com.quembly.shared", env);
    EXPECT_EQ(prefs.allKeys().size(), 2u * keysEach);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < keysEach; ++i)
            ASSERT_EQ(prefs.valueForKey("writer" + std::to_string(w) + "." + std::to_string(i)), Plist(i));
}

// Another process that takes the domain's lock, says so, and then does `meanwhile` before it ends;
// its process, once it holds the lock, or -1.
pid_t holdingTheLock(const Preferences& prefs, void (*meanwhile)()) {
    int held[2];
    if (pipe(held) != 0) return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        close(held[0]);
        int lock = open((*prefs.file() + ".lock").c_str(), O_RDWR);
        if (lock < 0 || flock(lock, LOCK_EX) != 0) _exit(1);
        (void)!write(held[1], "h", 1);
        meanwhile();
        _exit(0);
    }
    close(held[1]);
    char byte;
    const bool holds = holder > 0 && read(held[0], &byte, 1) == 1;
    close(held[0]);
    return holds ? holder : -1;
}

// A program that takes the domain's lock and never lets go makes a write fail once the write's patience
// is over, with the file as it was; once the lock is free again, writes go through.
TEST(PreferencesBetweenProcesses, AStuckLockHolderMakesAWriteFailWithinItsPatience) {
    test::TemporaryFolder folder{"preferences-stuck"};
    const std::string& root = folder.path();
    const auto env = Places::Environment::fromTable({{"HOME", root}, {"XDG_CONFIG_HOME", root + "/config"}});
    Preferences prefs("com.quembly.shared", env);
    ASSERT_EQ(prefs.setValue("before", Plist(1)), std::nullopt);

    const pid_t holder = holdingTheLock(prefs, [] { sleep(4 * static_cast<unsigned>(Preferences::lockPatience)); });
    ASSERT_GT(holder, 0);

    const auto started = std::chrono::steady_clock::now();
    auto problem = prefs.setValue("during", Plist(2));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot be locked (another program has held their lock for 2 s)"), std::string::npos) << *problem;
    EXPECT_GE(waited, Preferences::lockPatience);
    EXPECT_LT(waited, Preferences::lockPatience + 1) << "the holder let go after " << 4 * Preferences::lockPatience << " s";
    EXPECT_EQ(Preferences("com.quembly.shared", env).valueForKey("during"), std::nullopt);

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(prefs.setValue("after", Plist(3)), std::nullopt);
    Preferences again("com.quembly.shared", env);
    EXPECT_EQ(again.valueForKey("before"), Plist(1));
    EXPECT_EQ(again.valueForKey("after"), Plist(3));
}

// A writer at work under its lock for longer than the patience, as one whose fsync waits on a busy
// disk, is waited for: the write goes through once it lets go, and the setting is kept.
TEST(PreferencesBetweenProcesses, AWriteWaitsForAHolderStillAtWorkPastThePatience) {
    test::TemporaryFolder folder{"preferences-busy"};
    const std::string& root = folder.path();
    const auto env = Places::Environment::fromTable({{"HOME", root}, {"XDG_CONFIG_HOME", root + "/config"}});
    Preferences prefs("com.quembly.shared", env);
    ASSERT_EQ(prefs.setValue("before", Plist(1)), std::nullopt);

    // Running all the while, and letting go by ending.
    const pid_t holder = holdingTheLock(prefs, [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Preferences::lockPatience + 1.5);
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    ASSERT_GT(holder, 0);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(prefs.setValue("during", Plist(2)), std::nullopt);
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), Preferences::lockPatience);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Preferences("com.quembly.shared", env).valueForKey("during"), Plist(2));
}

}  // namespace
}  // namespace ulv
