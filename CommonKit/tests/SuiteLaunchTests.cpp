// Which installed copy of a suite app is taken, and that only a sealed copy's own program is started.
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/SuiteLaunch.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace ulv {
namespace {

namespace fs = std::filesystem;

const std::string hubID = "com.quembly.marrowick";

// Whether the file appears within a few seconds: a detached program is no child to wait for.
bool appears(const std::string& file) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SuiteLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        applications_ = sandbox_.path() + "/home/Applications";
        fs::create_directories(applications_);
        ours_ = keyFrom("ours.seed");
        theirs_ = keyFrom("theirs.seed");
        Log::setFile(sandbox_.path() + "/test.log");
    }
    void TearDown() override { Log::setFile(std::nullopt); }

    Signing::Key keyFrom(const std::string& name) {
        std::ofstream(sandbox_.path() + "/" + name) << Signing::newSeedText();
        return *Signing::keyFromSeedFile(sandbox_.path() + "/" + name);
    }
    // A hub-like bundle whose program is a shell, so that a test can see it run.
    std::string hub(const std::string& name, const std::string& version, const Signing::Key* key) {
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(hubID)},
                               {"CFBundleExecutable", Plist("Marrowick")},
                               {"CFBundleShortVersionString", Plist(version)}};
        test::TemporaryBundle::make(applications_, name, "Marrowick", "/bin/sh", info);
        const std::string bundle = applications_ + "/" + name + ".app";
        if (key) {
            EXPECT_EQ(Signing::sign(bundle, hubID, *key), std::nullopt);
        }
        return bundle;
    }
    SuitePeer::Own release() const { return {Signing::teamOf(ours_.publicKey), false, Suite::Flavor::release, ours_.publicKey}; }

    test::Sandbox sandbox_{"suite-launch"};
    std::string applications_;
    Signing::Key ours_, theirs_;
};

TEST_F(SuiteLaunchTest, TheSealedCopyOfTheHighestVersionIsTakenNeverAPlantedOneListedFirst) {
    hub("A planted", "99.0", nullptr);
    hub("B theirs", "98.0", &theirs_);
    hub("Ulvastra", "1.0", &ours_);
    const auto newer = hub("Ulvastra 2", "2.0", &ours_);
    EXPECT_EQ(InstalledApps::bundle(hubID, release()), newer);
}

TEST_F(SuiteLaunchTest, NoCopyIsTakenWhenNoneIsSealedAsTheSuites) {
    hub("A planted", "99.0", nullptr);
    hub("B theirs", "98.0", &theirs_);
    EXPECT_EQ(InstalledApps::bundle(hubID, release()), std::nullopt);
    EXPECT_TRUE(InstalledApps::isKnown(hubID)) << "a menu may offer it; opening it is refused";
    EXPECT_FALSE(InstalledApps::isKnown("com.quembly.nobody"));
}

TEST_F(SuiteLaunchTest, OnlyASealedBundleIsStarted) {
    struct Case {
        const char* what;
        const Signing::Key* key;
        bool starts;
    };
    const Case cases[] = {{"unsealed", nullptr, false}, {"sealed by another maker", &theirs_, false}, {"sealed by ours", &ours_, true}};
    int n = 0;
    for (const auto& c : cases) {
        const auto bundle = hub("Hub" + std::to_string(n), "1.0", c.key);
        const std::string ran = sandbox_.path() + "/ran" + std::to_string(n++);
        auto started = SuiteLaunch::start(bundle, hubID, {"-c", "echo > " + ran}, -1, release());
        EXPECT_EQ(std::holds_alternative<pid_t>(started), c.starts) << c.what;
        if (c.starts) {
            EXPECT_TRUE(appears(ran)) << c.what;
        } else {
            EXPECT_EQ(std::get<std::string>(started), "it is not sealed as the suite's") << c.what;
        }
    }
}

TEST_F(SuiteLaunchTest, TheProgramStartedHoldsTheHandedProcessDescriptorAsItsProofOfWhoStartedIt) {
    const auto bundle = hub("Ulvastra", "1.0", &ours_);
    const std::string ran = sandbox_.path() + "/said";
    const int proof = Processes::openEndDescriptor(::getpid());
    ASSERT_GE(proof, 0);
    auto started = SuiteLaunch::start(bundle, hubID, {"-c", "cat /proc/self/fdinfo/3 > " + ran + ".new && mv " + ran + ".new " + ran},
                                      proof, release());
    ::close(proof);
    ASSERT_TRUE(std::holds_alternative<pid_t>(started));
    ASSERT_TRUE(appears(ran));
    const std::string said = test::contentOf(ran);
    EXPECT_NE(said.find("Pid:\t" + std::to_string(::getpid()) + "\n"), std::string::npos) << said;
}

TEST_F(SuiteLaunchTest, ThePathReplacedAfterTheOpenDoesNotChangeWhatRuns) {
    const std::string program = sandbox_.path() + "/program";
    fs::copy_file("/bin/sh", program);
    fs::permissions(program, fs::perms::owner_all);
    const int opened = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // Another program put at the path between the check and the start is not the one that runs.
    fs::copy_file("/bin/false", program + ".new");
    fs::rename(program + ".new", program);
    const std::string ran = sandbox_.path() + "/ran";
    auto started = Processes::launchOpened(opened, program, {"-c", "echo > " + ran});
    ::close(opened);
    ASSERT_TRUE(std::holds_alternative<pid_t>(started));
    EXPECT_TRUE(appears(ran));
}

}  // namespace
}  // namespace ulv
