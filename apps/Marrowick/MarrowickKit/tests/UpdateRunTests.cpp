// The update run and its progress over fake effects and a fake clock.
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/Update/UpdateProgress.h"
#include "MarrowickKit/Update/UpdateRun.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Names = std::vector<std::string>;

SuiteSetup::Quit copyOf(App app, std::int32_t pid) {
    return {{pid, Suite::identifier(app, Suite::Flavor::release), std::nullopt}, app, SuiteSetup::Kind::release,
            SuiteSetup::Way::quitRestoring};
}

struct UpdateRunTest : ::testing::Test {
    SuiteSetup::QuitPlan plan;
    std::optional<std::function<void(std::optional<std::int64_t>)>> shadedAsked;
    std::optional<std::string> asked;
    std::function<void()> goOn, cancel;
    std::vector<std::vector<App>> installs;
    std::function<void(std::vector<App>, Names)> installDone;
    std::vector<App> launched;
    Names said;
    bool installUnderWay = false;

    UpdateRun::Effects effects() {
        UpdateRun::Effects e;
        e.quits = [this](const std::vector<App>&) { return plan; };
        e.installUnderWay = [this] { return installUnderWay; };
        e.shaded = [this](std::function<void(std::optional<std::int64_t>)> done) { shadedAsked = std::move(done); };
        e.ask = [this](const std::string& line, std::function<void()> yes, std::function<void()> no) {
            asked = line;
            goOn = std::move(yes);
            cancel = std::move(no);
        };
        e.install = [this](const std::vector<App>& apps, const SuiteSetup::QuitPlan&,
                           std::function<void(std::vector<App>, Names)> done) {
            installs.push_back(apps);
            installDone = std::move(done);
        };
        e.isRunning = [](std::int32_t) { return false; };
        e.launch = [this](App app) { launched.push_back(app); };
        e.began = [](const std::vector<App>&, const SuiteSetup::QuitPlan&) {};
        e.ended = [](const std::vector<App>&, const Names&) {};
        e.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return e;
    }
    bool saidLine(const std::string& line) const { return std::find(said.begin(), said.end(), line) != said.end(); }
    UpdateRun run{effects()};
};

TEST_F(UpdateRunTest, ADulmereKeepingNothingRolledUpIsNotAskedAboutAndTheUpdateGoesOn) {
    plan = {{copyOf(App::fennic, 40)}};
    run.run({App::fennic});
    ASSERT_TRUE(shadedAsked);
    EXPECT_TRUE(run.updating());
    (*shadedAsked)(0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(saidLine("update: Dulmere has 0 windows shaded"));
    ASSERT_EQ(installs.size(), 1u);
    installDone({App::fennic}, {});
    EXPECT_EQ(launched, (std::vector<App>{App::fennic}));
    EXPECT_FALSE(run.updating());
}

TEST_F(UpdateRunTest, ASilentDulmereIsAnUnknownNumberAndCancelEndsTheRunSoThatItCanBeUpdatedAgain) {
    plan = {{copyOf(App::fennic, 40)}};
    run.run({App::fennic});
    (*shadedAsked)(std::nullopt);
    EXPECT_TRUE(saidLine("update: Dulmere has an unknown number of windows shaded"));
    EXPECT_EQ(asked, "Dulmere will restore any rolled-up windows.");
    cancel();
    EXPECT_FALSE(run.updating()) << "a question closed unanswered left the run marked as under way";
    EXPECT_TRUE(installs.empty());
    EXPECT_TRUE(saidLine("update: cancelled before Dulmere was quit: nothing updated; offered again at the next start"));
    shadedAsked.reset();
    run.run({App::fennic});
    EXPECT_TRUE(shadedAsked) << "a second update after Cancel";
}

TEST_F(UpdateRunTest, ARunWhileAnInstallRunsOrWithNothingTickedOnlyLogs) {
    installUnderWay = true;
    run.run({App::orrelan});
    installUnderWay = false;
    run.run({});
    EXPECT_EQ(said, (Names{"update: Quistel not updated now: an update is already under way",
                           "update: none ticked: nothing updated; offered again at the next start"}));
    EXPECT_TRUE(installs.empty());
}

TEST_F(UpdateRunTest, NothingRunningIsSaidAsNoneQuitsNothingAndStartsNothingAgain) {
    run.run({App::orrelan, App::zentrel});
    EXPECT_TRUE(saidLine("update: running now, to be quit and started again: none"));
    installDone({App::orrelan}, {"Brellide: Couldn't copy the app: no space"});
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(saidLine("update: done; updated Quistel; problems: 1"));
}

struct UpdateProgressTest : ::testing::Test {
    MemoryClock clock;
    std::set<std::int32_t> running{40, 50};
    int changes = 0;
    UpdateProgress progress{[this] {
        UpdateProgress::Effects e;
        e.isRunning = [this](std::int32_t pid) { return running.contains(pid); };
        e.now = [this] { return clock.now(); };
        e.every = [this](double seconds, std::function<void()> block) -> std::function<void()> {
            auto stopped = std::make_shared<bool>(false);
            auto tick = std::make_shared<std::function<void()>>();
            *tick = [this, seconds, block, stopped, weak = std::weak_ptr<std::function<void()>>(tick)] {
                if (*stopped) return;
                block();
                if (auto again = weak.lock()) clock.after(seconds, *again);
            };
            ticks.push_back(tick);
            clock.after(seconds, *tick);
            return [stopped] { *stopped = true; };
        };
        e.after = [this](double seconds, std::function<void()> block) { clock.after(seconds, std::move(block)); };
        e.changed = [this] { ++changes; };
        return e;
    }()};
    std::vector<std::shared_ptr<std::function<void()>>> ticks;
    SuiteSetup::QuitPlan plan{{copyOf(App::gorrish, 50)}, {copyOf(App::orrelan, 40)}};
};

TEST_F(UpdateProgressTest, NoWaitingListIsShownBeforeTwoSecondsThenItFollowsTheCopiesEachSecond) {
    progress.start({App::orrelan, App::gorrish}, plan, {"2.0"});
    EXPECT_EQ(progress.shown(), UpdateShown::updating({App::orrelan, App::gorrish}, {}));
    clock.advance(1.5);
    EXPECT_EQ(progress.shown(), UpdateShown::updating({App::orrelan, App::gorrish}, {})) << "waiting list before 2 s";
    clock.advance(0.5);
    EXPECT_EQ(progress.shown(), UpdateShown::updating({App::orrelan, App::gorrish}, {App::gorrish, App::orrelan}));
    running.erase(50);
    clock.advance(1);
    EXPECT_EQ(progress.shown(), UpdateShown::updating({App::orrelan, App::gorrish}, {App::orrelan}));
}

TEST_F(UpdateProgressTest, TheDoneLineStaysSixSecondsUnlessANewRunReplacesIt) {
    progress.start({App::orrelan, App::gorrish}, plan, {"2.0"});
    progress.finish({App::orrelan, App::gorrish});
    EXPECT_EQ(progress.shown(), UpdateShown::done("Updated 2 apps to 2.0."));
    clock.advance(5.9);
    EXPECT_TRUE(progress.shown());
    clock.advance(0.1);
    EXPECT_FALSE(progress.shown());

    progress.start({App::orrelan}, plan, {});
    progress.finish({});
    EXPECT_EQ(progress.shown(), UpdateShown::done("No apps updated. Couldn't update 1."));
    clock.advance(3);
    progress.start({App::zentrel}, {}, {});
    clock.advance(3);
    EXPECT_EQ(progress.shown(), UpdateShown::updating({App::zentrel}, {})) << "the earlier done line's clearing ended a new run's line";
}

}  // namespace
}  // namespace ulv::marrowick
