// Every built program starts as a windowless application and quits in order on a quit signal.
#include "Platform/Bundle/BundleInfo.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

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
std::optional<ulv::test::Sandbox>& sandbox() {
    static std::optional<ulv::test::Sandbox> made;
    return made;
}

std::string sandboxedCopyOf(const Program& p) {
    auto& home = sandbox().emplace("program-life");
    home.enter();
    const std::string bundle = home.path() + "/" + p.displayName + ".app";
    const auto info = ulv::BundleInfo::read(bundleOf(p));
    const std::string id = (info ? info->identifier() : std::nullopt).value_or("program") + ".x" + home.unique();
    EXPECT_TRUE(ulv::test::TemporaryBundle::copy(bundleOf(p), bundle, id)) << bundle;
    return bundle + "/Contents/MacOS/" + p.folder;
}

class ProgramLife : public testing::TestWithParam<Program> {
protected:
    void TearDown() override { sandbox().reset(); }
};

TEST_P(ProgramLife, runsUntilAQuitSignalAndThenEndsCleanly) {
    const auto path = sandboxedCopyOf(GetParam());
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ulv::test::ChildProcess program({path}, std::nullopt, ulv::test::ChildProcess::Stream::inherited);
    ASSERT_GT(program.pid(), 0);

    // A program without windows has nothing to wait for: it must simply stay up.
    EXPECT_EQ(program.endsWithin(std::chrono::milliseconds(1500)), std::nullopt) << "the program ended by itself";

    auto ended = program.endBy(GetParam().quitSignal, std::chrono::seconds(20));
    if (!ended) FAIL() << "the program did not quit on the signal";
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
