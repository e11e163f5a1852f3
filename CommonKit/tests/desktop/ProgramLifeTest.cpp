// Every built program starts as a windowless application and quits in order on a quit signal.
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* folder;
    const char* displayName;
    int quitSignal;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.displayName << " (signal " << p.quitSignal << ")"; }

std::string bundleOf(const Program& p) {
    return std::string(ULV_SOURCE_DIR) + "/apps/" + p.folder + "/build/" + p.displayName + ".app";
}

// A copy of the program's bundle under an identifier of its own, in a sandbox whose folders are the
// program's HOME and XDG folders: another copy of the same program running elsewhere on the machine
// (a test beside this one) would otherwise make it quit as a second copy, and it would publish into
// the user's own shared domain.
std::optional<ulv::Sandbox>& sandbox() {
    static std::optional<ulv::Sandbox> made;
    return made;
}

std::string sandboxedCopyOf(const Program& p) {
    namespace fs = std::filesystem;
    auto& home = sandbox().emplace("program-life");
    home.enter();
    const fs::path bundle = fs::path(home.path()) / (std::string(p.displayName) + ".app");
    fs::copy(bundleOf(p), bundle, fs::copy_options::recursive);
    std::ifstream in(bundle / "Contents/Info.plist");
    std::stringstream text;
    text << in.rdbuf();
    auto info = ulv::PropertyList::read(text.str());
    if (info && info->asDictionary()) {
        auto changed = *info->asDictionary();
        const auto* id = changed["CFBundleIdentifier"].asText();
        changed["CFBundleIdentifier"] = ulv::Plist((id ? *id : std::string("program")) + ".x" + home.unique());
        std::ofstream(bundle / "Contents/Info.plist", std::ios::trunc) << ulv::PropertyList::writeXml(ulv::Plist(changed)).value_or("");
    }
    return (bundle / "Contents/MacOS" / p.folder).string();
}

class ProgramLife : public testing::TestWithParam<Program> {
protected:
    void TearDown() override { sandbox().reset(); }
};

TEST_P(ProgramLife, runsUntilAQuitSignalAndThenEndsCleanly) {
    const auto path = sandboxedCopyOf(GetParam());
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);

    // A program without windows has nothing to wait for: it must simply stay up.
    EXPECT_EQ(ulv::ChildProcess::endWithin(pid, std::chrono::milliseconds(1500)), std::nullopt)
        << "the program ended by itself";

    ::kill(pid, GetParam().quitSignal);
    auto ended = ulv::ChildProcess::endWithin(pid, std::chrono::seconds(20));
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the program did not quit on the signal";
    }
    int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramLife,
                         testing::Values(Program{"Marrowick", "Ulvastra", SIGTERM},
                                         Program{"Fennic", "Dulmere", SIGTERM},
                                         Program{"Orrelan", "Quistel", SIGTERM},
                                         Program{"Zentrel", "Brellide", SIGTERM},
                                         Program{"Pivvery", "Ostravel", SIGINT},
                                         Program{"Halvane", "Pellinor", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
