// Two processes writing one domain at the same time lose none of each other's keys.
#include "Platform/Preferences/Preferences.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv {
namespace {

TEST(PreferencesBetweenProcesses, TwoWritersAtOnceKeepEveryKey) {
    TemporaryFolder folder{"preferences-live"};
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

}  // namespace
}  // namespace ulv
