// Installing the carried apps over fake quits and copies: what is copied, in which order, and what
// the caller is told.
#include "MarrowickKit/Install/SuiteInstall.h"

#include <gtest/gtest.h>

#include <map>

namespace ulv::marrowick {
namespace {

using Suite::App;

struct SuiteInstallTest : ::testing::Test {
    std::vector<std::string> stillRunning;
    std::function<void(std::vector<std::string>)> quitting;  // the quit waiting for its end
    std::map<App, std::string> failing;
    std::vector<std::function<void()>> copying;
    std::vector<std::string> copied, progress, said;
    std::optional<SuiteInstall::Outcome> outcome;

    SuiteInstall::Seams seams() {
        SuiteInstall::Seams made;
        made.quit = [this](const SuiteSetup::QuitPlan& plan, std::function<void(std::vector<std::string>)> done) {
            if (plan.empty()) return done({});
            quitting = std::move(done);
        };
        made.carried = [](App app) -> std::optional<std::string> {
            if (app == App::kestley) return std::nullopt;
            return "/hub/Contents/Library/Suite/" + std::string(Suite::name(app)) + ".app";
        };
        made.present = [](App app) { return "/Applications/Ulvastra Apps/" + std::string(Suite::name(app)) + ".app"; };
        made.version = [](const std::string&) { return BundleVersion::make("1.3", "40"); };
        made.copy = [this](const std::string&, const std::string& to, App app, std::function<void(std::optional<std::string>)> done) {
            copying.push_back([this, to, app, done] {
                if (auto fails = failing.find(app); fails != failing.end()) return done(fails->second);
                copied.push_back(to);
                done(std::nullopt);
            });
        };
        made.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return made;
    }
    void run(std::vector<App> apps, SuiteSetup::QuitPlan plan = {}) {
        SuiteInstall::run(seams(), apps, plan, [this](const std::string& line) { progress.push_back(line); },
                          [this](SuiteInstall::Outcome made) { outcome = std::move(made); });
    }
    // Completes the copies one after another, as the worker queue would.
    void finishCopies() {
        while (!copying.empty()) {
            auto next = copying.front();
            copying.erase(copying.begin());
            next();
        }
    }
    static SuiteSetup::QuitPlan planFor(std::vector<App> apps) {
        std::vector<SuiteSetup::Quit> quits;
        std::int32_t pid = 100;
        for (auto app : apps) quits.push_back({{pid++, Suite::identifier(app, Suite::Flavor::release), std::nullopt}, app,
                                               SuiteSetup::Kind::release, SuiteSetup::Way::quitRestoring});
        return {quits};
    }
};

TEST_F(SuiteInstallTest, NothingToQuitOrCopyIsDoneBeforeRunReturns) {
    run({App::kestley});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, SuiteInstall::Outcome{});
    EXPECT_FALSE(SuiteInstall::isRunning());
    EXPECT_TRUE(progress.empty());
}

TEST_F(SuiteInstallTest, ASecondRunIsRefusedAtOnceAndTheFirstGoesOnUndisturbed) {
    run({App::fennic});
    EXPECT_TRUE(SuiteInstall::isRunning());
    std::optional<SuiteInstall::Outcome> second;
    SuiteInstall::run(seams(), {App::orrelan, App::zentrel}, {}, nullptr, [&](SuiteInstall::Outcome made) { second = made; });
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (SuiteInstall::Outcome{{}, {std::string(SuiteInstall::inProgress)}}));
    EXPECT_EQ(said.back(), "setup: Quistel, Brellide not installed: an install is already under way");
    finishCopies();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->installed, (std::vector<App>{App::fennic}));
    EXPECT_FALSE(SuiteInstall::isRunning());
}

TEST_F(SuiteInstallTest, WithoutStagesTheFirstLineNamesTheFirstApp) {
    run({App::fennic});
    finishCopies();
    EXPECT_EQ(progress, (std::vector<std::string>{"Installing Dulmere…"}));
}

TEST_F(SuiteInstallTest, ACopyThatDoesNotQuitKeepsItsAppOutAndItsProblemComesFirst) {
    failing[App::zentrel] = "Couldn't copy the app: no space";
    run({App::fennic, App::orrelan, App::zentrel}, planFor({App::fennic, App::orrelan, App::zentrel}));
    EXPECT_EQ(progress, (std::vector<std::string>{"Quitting the older copies…"}));
    EXPECT_TRUE(copying.empty()) << "copied before the older copies quit";
    quitting({"Dulmere"});
    finishCopies();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->installed, (std::vector<App>{App::orrelan}));
    EXPECT_EQ(outcome->problems,
              (std::vector<std::string>{
                  "Dulmere didn't quit, so the new apps weren't installed. Quit the listed apps and try again.",
                  std::string(Suite::name(App::zentrel)) + ": Couldn't copy the app: no space"}));
}

TEST_F(SuiteInstallTest, AFailingMiddleCopyLeavesTheOthersInstalledInOrder) {
    failing[App::orrelan] = "Installation failed because the signature does not match.";
    run({App::fennic, App::orrelan, App::zentrel});
    finishCopies();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->installed, (std::vector<App>{App::fennic, App::zentrel}));
    EXPECT_EQ(outcome->problems, (std::vector<std::string>{"Quistel: Installation failed because the signature does not match."}));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_NE(std::find(said.begin(), said.end(), "setup: installed Dulmere 1.3 (40) at /Applications/Ulvastra Apps/Dulmere.app"), said.end());
}

}  // namespace
}  // namespace ulv::marrowick
