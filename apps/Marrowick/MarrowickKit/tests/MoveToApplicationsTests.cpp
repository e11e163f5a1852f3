// Moving the hub: the command line it reads, the copy's arguments, the eject guard over a mount
// table fixture, and the move over fake effects.
#include "MarrowickKit/Move/MoveToApplications.h"

#include "TestSupport/Files.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

namespace Move = MoveToApplications;
using Names = std::vector<std::string>;

struct PidCase {
    Names arguments;
    std::optional<std::int32_t> pid;
};

TEST(MoveToApplicationsTest, TheMoversPidIsTheDecimalNumberAfterTheFirstOption) {
    for (const auto& c : std::vector<PidCase>{
             {{"--after-move", "4242"}, 4242},
             {{"--after-move", "+17", "--after-move", "9"}, 17},
             {{"--after-move", "-3"}, -3},
             {{"--after-move", "12ab"}, std::nullopt},
             {{"--after-move", ""}, std::nullopt},
             {{"--after-move", "99999999999"}, std::nullopt},
             {{"--eject", "/media/x", "--after-move"}, std::nullopt},
             {{}, std::nullopt},
         })
        EXPECT_EQ(Move::pidAfterMove(c.arguments), c.pid) << testing::PrintToString(c.arguments);
    EXPECT_EQ(Move::volumeAfterEject({"--eject", "/media/me/Ulvastra 1.3"}), "/media/me/Ulvastra 1.3");
    EXPECT_EQ(Move::volumeAfterEject({"--eject"}), std::nullopt);
}

TEST(MoveToApplicationsTest, TheMoverIsTakenOnlyWhenTheProcessThatStartedThisOneHandedProofOfBeingIt) {
    struct Case {
        const char* what;
        Names arguments;
        std::optional<pid_t> handedBy;
        std::optional<std::int32_t> mover;
    };
    const Case cases[] = {
        {"a pid on the command line alone", {"--after-move", "1"}, std::nullopt, std::nullopt},
        {"a descriptor of another process", {"--after-move", "1"}, 4242, std::nullopt},
        {"a descriptor of the process named", {"--after-move", "4242"}, 4242, 4242},
        {"a descriptor, but no pid named", {}, 4242, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Move::provenMover(c.arguments, c.handedBy), c.mover) << c.what;
}

TEST(MoveToApplicationsTest, TheCopyIsToldWhoMovedItAndOnlyADiskImagesVolumeToEject) {
    EXPECT_EQ(Move::argumentsForCopy(321, std::nullopt), (Names{"--after-move", "321"}));
    EXPECT_EQ(Move::argumentsForCopy(321, "/media/me/Ulvastra 1.3"),
              (Names{"--after-move", "321", "--eject", "/media/me/Ulvastra 1.3"}));
}

struct EjectCase {
    const char* name;
    std::string volume;
    std::optional<std::string> mover;
    std::optional<std::string> device;
};

TEST(MoveToApplicationsTest, OnlyTheLoopVolumeThatHoldsTheMoversExecutableIsEjected) {
    const auto mounts = Volumes::readMountInfo(test::contentOf(std::string(ULV_TEST_DATA) + "/mountinfo-loop.txt"));
    const std::string image = "/media/me/Ulvastra 1.3";
    const std::string exe = image + "/Ulvastra.app/Contents/MacOS/marrowick";
    for (const auto& c : std::vector<EjectCase>{
             {"theImage", image, exe, "/dev/loop3"},
             {"aFolderInsideIt", image + "/Ulvastra.app", exe, std::nullopt},
             {"moverElsewhere", image, "/Applications/Ulvastra.app/Contents/MacOS/marrowick", std::nullopt},
             {"moverUnknown", image, std::nullopt, std::nullopt},
             {"anImageFileMount", "/run/media/me/Image", "/run/media/me/Image/Ulvastra.app/Contents/MacOS/marrowick", std::nullopt},
             {"aStick", "/media/me/STICK", "/media/me/STICK/Ulvastra.app/Contents/MacOS/marrowick", std::nullopt},
             {"theRoot", "/", "/Ulvastra.app/Contents/MacOS/marrowick", std::nullopt},
             {"nothing", "", exe, std::nullopt},
         })
        EXPECT_EQ(Move::deviceToEject(c.volume, c.mover, mounts), c.device) << c.name;
}

TEST(MoveToApplicationsTest, TheEjectWaitsForTheMoverAndTriesThreeTimesASecondApart) {
    Names said, events;
    int failures = 3;
    Move::Ejecting ejecting;
    ejecting.waitForEnd = [&](std::int32_t pid, double seconds) { events.push_back("wait " + std::to_string(pid) + " " + std::to_string(int(seconds))); };
    ejecting.eject = [&](const std::string& device) -> std::optional<std::string> {
        events.push_back("eject " + device);
        if (failures-- > 0) return "busy";
        return std::nullopt;
    };
    ejecting.pause = [&](double seconds) { events.push_back("pause " + std::to_string(int(seconds))); };
    ejecting.say = [&](const LogMessage& message) { said.push_back(message.text()); };
    Move::eject("/dev/loop3", 40, ejecting);
    EXPECT_EQ(events, (Names{"wait 40 15", "eject /dev/loop3", "pause 1", "eject /dev/loop3", "pause 1", "eject /dev/loop3"}));
    EXPECT_EQ(said, (Names{"the disk image it was installed from was not ejected: busy"}));
    events.clear();
    said.clear();
    failures = 1;
    Move::eject("/dev/loop3", std::nullopt, ejecting);
    EXPECT_EQ(events, (Names{"eject /dev/loop3", "pause 1", "eject /dev/loop3"}));
    EXPECT_EQ(said, (Names{"ejected the disk image it was installed from"}));
}

struct MoveTest : ::testing::Test {
    std::vector<SuiteSetup::Running> hubs;
    SuiteSetup::QuitPlan quitPlan;
    Names stillRunning, copied, said;
    std::optional<std::string> copyProblem, openProblem;
    std::vector<std::pair<std::string, Names>> opened;
    std::optional<Move::Failure> failed;
    bool ended = false;

    Move::Effects effects() {
        Move::Effects e;
        e.ownPID = 77;
        e.otherHubs = [this] { return hubs; };
        e.quit = [this](const SuiteSetup::QuitPlan& plan, std::function<void(Names)> done) {
            quitPlan = plan;
            done(stillRunning);
        };
        e.copyOwnBundle = [this](const std::string& to) {
            copied.push_back(to);
            return copyProblem;
        };
        e.open = [this](const std::string& bundle, const Names& arguments, std::function<void(std::optional<std::string>)> done) {
            opened.emplace_back(bundle, arguments);
            done(openProblem);
        };
        e.end = [this] { ended = true; };
        e.fail = [this](const Move::Failure& failure) { failed = failure; };
        e.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return e;
    }
};

TEST_F(MoveTest, WithNoOtherHubTheCopyIsOpenedWithTheMoversPidAndTheVolumeAndThisOneEnds) {
    Move::move("/Applications", "/media/me/Ulvastra 1.3", effects());
    EXPECT_TRUE(quitPlan.empty());
    EXPECT_EQ(copied, (Names{"/Applications/Ulvastra.app"}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, (Names{"--after-move", "77", "--eject", "/media/me/Ulvastra 1.3"}));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(failed);
}

TEST_F(MoveTest, AnotherHubThatDoesNotQuitStopsTheMoveBeforeAnythingIsCopied) {
    hubs = {{12, "com.quembly.marrowick", "/Applications/Ulvastra.app"}};
    stillRunning = {"Ulvastra"};
    Move::move("/Applications", std::nullopt, effects());
    ASSERT_EQ(quitPlan.size(), 1u);
    EXPECT_EQ(quitPlan[0][0].way, SuiteSetup::Way::politeQuit);
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(failed, (Move::Failure{Move::Failure::Kind::notCopied,
                                     "The running copy of Ulvastra didn't quit. Quit it, then open this copy again."}));
}

TEST_F(MoveTest, ACopyThatFailsOrDoesNotOpenSaysSoAndNeverEndsAsIfMoved) {
    copyProblem = "Installation failed because the signature does not match.";
    Move::move("/home/me/Applications", std::nullopt, effects());
    EXPECT_EQ(failed, (Move::Failure{Move::Failure::Kind::notCopied,
                                     "Destination for Ulvastra: /home/me/Applications\nInstallation failed because the signature does not match."}));
    EXPECT_TRUE(opened.empty());
    copyProblem.reset();
    openProblem = "Permission denied";
    Move::move("/home/me/Applications", std::nullopt, effects());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, Move::Failure::Kind::notOpened);
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace ulv::marrowick
