// The quit-restoring start between real processes on a private session bus: the probe copied into
// a temporary bundle runs both as the copy to be asked and as the start that asks.
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {
namespace {

constexpr const char* displayName = "Lumbrel";
constexpr const char* codeName = "lumbrel";

using test::ChildProcess;

std::vector<std::string> command(const std::string& executable, const std::vector<std::string>& arguments) {
    std::vector<std::string> texts{executable};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    return texts;
}

// A copy that serves until it is asked to quit.
std::unique_ptr<ChildProcess> start(const std::string& executable, const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& variables) {
    return std::make_unique<ChildProcess>(command(executable, arguments), test::environmentWith(variables));
}

// A start that runs to its end, with what it says on both streams.
ChildProcess::Ran finish(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& variables) {
    return ChildProcess::run(command(executable, arguments), test::environmentWith(variables),
                             ChildProcess::Stream::piped);
}

struct QuitCase {
    const char* title;
    std::vector<std::string> copies;  // how each running copy takes the command: "obey" or "ignore"
    const char* asking;               // "command" or "polite"
    int exitStatus;
    std::string out;
    std::string err;
    std::vector<bool> copiesEnd;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.title; }

class QuitRestoringStart : public testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        // Tests run side by side, each on its own bus but all in one process table: each case's
        // copies need an identifier of their own.
        std::string bundleID = std::string("com.quembly.test.lumbrel.") + GetParam().title;
        executable_ = test::TemporaryBundle::make(root_, displayName, codeName, ULV_LIFE_PROBE,
                                            test::TemporaryBundle::suiteAppInfo(bundleID, displayName, codeName));
        variables_ = {{"HOME", root_}, {"XDG_STATE_HOME", root_ + "/state"}, {"XDG_CONFIG_HOME", root_ + "/config"}};
    }
    void TearDown() override {
        for (auto& copy : copies_) copy->kill();
    }

    test::TemporaryFolder folder_{"quit-restoring"};
    std::string root_ = folder_.path();
    std::string executable_;
    std::map<std::string, std::string> variables_;
    std::vector<std::unique_ptr<ChildProcess>> copies_;
};

TEST_P(QuitRestoringStart, asksTheRunningCopyWaitsAndSaysHowItWent) {
    const QuitCase& c = GetParam();
    for (const auto& how : c.copies) {
        copies_.push_back(start(executable_, {"serve", how}, variables_));
        ASSERT_GT(copies_.back()->pid(), 0);
        ASSERT_EQ(copies_.back()->nextLine(), std::optional<std::string>("ready"));
    }
    auto variables = variables_;
    variables["LIFE_PROBE_ASKING"] = c.asking;
    // A copy that ignores the command would hold the test for the full wait otherwise.
    variables["LIFE_PROBE_TIMEOUT"] = c.exitStatus == 1 ? "1" : "20";
    auto ran = finish(executable_, {"--quit-restoring"}, variables);
    EXPECT_EQ(ran.exitCode(), c.exitStatus);
    EXPECT_EQ(ran.output, c.out);
    EXPECT_EQ(ran.errors, c.err);
    ASSERT_EQ(copies_.size(), c.copiesEnd.size());
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        bool ended = copies_[i]->endsWithin(std::chrono::milliseconds(c.copiesEnd[i] ? 10000 : 500)).has_value();
        EXPECT_EQ(ended, c.copiesEnd[i]) << "copy " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitRestoringStart,
    testing::Values(QuitCase{"noCopyRunning", {}, "command", 0, "Lumbrel is not running.\n", "", {}},
                    QuitCase{"aCopyThatQuitsOnTheCommand", {"obey"}, "command", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true}},
                    QuitCase{"twoCopiesBothQuit", {"obey", "obey"}, "command", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true, true}},
                    QuitCase{"aCopyThatIgnoresTheCommand", {"ignore"}, "command", 1, "",
                             "Lumbrel was asked to quit, but is still running after 30 seconds.\n", {false}},
                    QuitCase{"oneOfTwoCopiesIgnoresTheCommand", {"obey", "ignore"}, "command", 1, "",
                             "Lumbrel was asked to quit, but is still running after 30 seconds.\n", {true, false}},
                    QuitCase{"aCopyAskedPolitely", {"ignore"}, "polite", 0,
                             "Lumbrel has put everything back and quit.\n", "", {true}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(QuitRestoringOutsideABundle, refusesWithTheWayToRunItAndStatusTwo) {
    auto ran = finish(ULV_LIFE_PROBE, {"--quit-restoring"}, {});
    EXPECT_EQ(ran.exitCode(), 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors,
              "LifeProbe --quit-restoring is run from inside the app: LifeProbe.app/Contents/MacOS/LifeProbe "
              "--quit-restoring\n");
}

}  // namespace
}  // namespace ulv
