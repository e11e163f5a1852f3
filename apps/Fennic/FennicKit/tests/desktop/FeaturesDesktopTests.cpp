// The app's feature set on a real desktop, in this process: the launch line and the wait until the
// click watcher runs, with the permission there from the start or given later, and the watcher taken
// out of the path of clicks while the permission is gone and put back when it returns, through the
// permission's seam; the settings window's note while the app is switched off, and the tour told of
// the settings window rolled up and down.
#include "FennicKit/App/Features.h"

#include "ShadingKit/Access/OwnShadeWindow.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace ulv {
namespace {

using test::Sandbox;

bool turnUntil(const std::function<bool()>& condition, double seconds = 10) {
    return test::runUntil(condition, seconds);
}

class FeaturesOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.enter();
        AccessibilityAccess::use(AccessibilityAccess::Seams{[this] { return trusted; }, [this] { return trusted; }, [] {}});
        Features::Seams seams = Features::Seams::live();
        seams.say = [this](const LogMessage& m) { lines.push_back(m.text()); };
        seams.defaults = &defaults;
        seams.shading.store = FeatureStore("shading", shadingDefaults);
        seams.shading.say = seams.say;
        seams.shading.shader.say = seams.say;
        seams.shading.watcher.say = seams.say;
        features = std::make_unique<Features>(std::move(seams));
        features->onChanged = [this] { ++changes; };
    }
    void TearDown() override {
        features.reset();
        AccessibilityAccess::use(AccessibilityAccess::Seams::live());
    }
    bool said(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::size_t times(const std::string& text) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    Sandbox sandbox{"features-desktop"};
    bool trusted = true;
    MemoryStore defaults;
    MemoryStore shadingDefaults;
    std::vector<std::string> lines;
    int changes = 0;
    std::unique_ptr<Features> features;
};

TEST_F(FeaturesOnTheDesktop, WithThePermissionTheLaunchLineNamesTheFeatureAndItWatchesAtOnce) {
    features->start();
    EXPECT_TRUE(said("accessibility=true features=Shading on"));
    EXPECT_EQ(features->accessAtLaunch(), true);
    EXPECT_TRUE(said("Shading is watching"));
    EXPECT_FALSE(features->isRetrying()) << "no timer while nothing waits";
    EXPECT_TRUE(features->shading().watcher().isRunning());
    EXPECT_EQ(features->missingPermission(), std::nullopt);
}

TEST_F(FeaturesOnTheDesktop, WithoutThePermissionNothingWatchesUntilItIsGivenThenTheTimerStops) {
    trusted = false;
    features->start();
    EXPECT_TRUE(said("accessibility=false features=Shading on"));
    EXPECT_FALSE(said("Shading is watching"));
    EXPECT_TRUE(features->isRetrying());
    EXPECT_EQ(features->missingPermission(), "accessibility");
    const int before = changes;
    trusted = true;
    ASSERT_TRUE(turnUntil([&] { return said("Shading is watching"); }, 3)) << "not within a second or so";
    EXPECT_TRUE(turnUntil([&] { return !features->isRetrying(); }));
    EXPECT_GT(changes, before) << "the hub is told";
    EXPECT_TRUE(features->shading().watcher().isRunning());
}

TEST_F(FeaturesOnTheDesktop, TheAppSwitchedOffStandsTheFeatureDownOnceAndKeepsItsWatcher) {
    features->start();
    features->setEnabled(false);
    features->setEnabled(false);
    EXPECT_EQ(times("Shading stands down: Fennic is switched off"), 1u);
    EXPECT_TRUE(features->shading().isSuspended());
    EXPECT_FALSE(features->shading().watcher().isEnabled());
    features->setEnabled(true);
    EXPECT_EQ(times("Shading takes up again"), 1u);
    EXPECT_TRUE(features->shading().watcher().isEnabled());
}

TEST_F(FeaturesOnTheDesktop, AccessLostTakesTheWatcherOutAndAccessBackPutsItBackEachSaidOnce) {
    features->start();
    ASSERT_TRUE(features->shading().watcher().isRunning());
    trusted = false;
    ASSERT_TRUE(turnUntil([&] { return !features->shading().watcher().isRunning(); }, 5)) << "the tap still runs";
    EXPECT_TRUE(features->shading().watcherTakenOut());
    // More checks without the permission say nothing more.
    turnUntil([] { return false; }, 2.5);
    EXPECT_EQ(times("Accessibility access was taken away: the click watcher is out of the path of clicks until it is back"), 1u);
    trusted = true;
    ASSERT_TRUE(turnUntil([&] { return features->shading().watcher().isRunning(); }, 5)) << "the tap did not come back";
    turnUntil([] { return false; }, 1.5);
    EXPECT_EQ(times("Accessibility access is back: the click watcher is running again"), 1u);
    EXPECT_FALSE(features->shading().watcherTakenOut());
}

TEST_F(FeaturesOnTheDesktop, TheSettingsWindowShowsItsOffNoteExactlyWhileTheAppIsSwitchedOff) {
    features->start();
    features->showSettings();
    ASSERT_TRUE(features->settingsWindow.window()) << "no settings window";
    QLabel* note = features->settingsWindow.offNote();
    EXPECT_EQ(note->text().toStdString(), "Turn on Dulmere in Ulvastra to use its key combinations.");
    EXPECT_TRUE(note->isHidden());
    features->setEnabled(false);
    EXPECT_FALSE(note->isHidden()) << "shown at the refresh that follows the switch";
    features->setEnabled(true);
    EXPECT_TRUE(note->isHidden());
}

TEST_F(FeaturesOnTheDesktop, RollingAWindowUpAndDownTellsTheTourAndTheStripStepPointsAtTheNewestStrip) {
    features->start();
    std::vector<std::string> told;
    features->shading().setTellTour([&](const std::string& event) { told.push_back(event); });
    EXPECT_EQ(features->lastStripFrame(), std::nullopt) << "nothing rolled up";
    features->showSettings();
    QWidget* window = features->settingsWindow.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(turnUntil([&] { return window->isVisible() && window->internalWinId() != 0; }));
    Shader& shader = features->shading().shader();
    shader.shade(std::make_shared<OwnShadeWindow>(window), false);
    if (test::keepsWindowsOnScreen()) {
        // Kept on screen wherever it is asked to go, and never minimized without a minimize button,
        // which the settings window has none of: its strip goes again as soon as hiding fails.
        EXPECT_TRUE(turnUntil([&] { return !told.empty() && shader.entries().empty(); }));
        GTEST_SKIP() << test::windowManager() << " lets the settings window be neither parked nor minimized";
    }
    ASSERT_TRUE(turnUntil([&] { return !shader.entries().empty() && !told.empty(); })) << "not rolled up";
    EXPECT_EQ(told, std::vector<std::string>{"shaded"});
    EXPECT_EQ(features->lastStripFrame(), shader.entries().back()->strip->frame());

    // Asked for again while rolled up, the settings window rolls down instead.
    features->showSettings();
    EXPECT_TRUE(turnUntil([&] { return shader.entries().empty() && told.size() == 2; })) << "not rolled down";
    EXPECT_EQ(told.back(), "unshaded");
    EXPECT_EQ(features->lastStripFrame(), std::nullopt);
}

}  // namespace
}  // namespace ulv
