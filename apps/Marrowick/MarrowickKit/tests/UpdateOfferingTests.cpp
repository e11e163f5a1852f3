// When the hub offers updates, and the question to reopen a hub replaced on disk, over fake effects.
#include "MarrowickKit/Update/UpdateOffering.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Names = std::vector<std::string>;

struct UpdateOfferingTest : ::testing::Test {
    Suite::Flavor flavor = Suite::Flavor::release;
    bool misplaced = false;
    std::optional<std::int32_t> mover;
    bool moverGone = false;
    std::function<void()> moverEnds;
    std::optional<BundleVersion> running = BundleVersion::make("2.0", "20");
    std::optional<BundleVersion> onDisk = BundleVersion::make("2.0", "20");
    int reopenAsked = 0, shown = 0;
    std::vector<std::vector<App>> updates;
    Names said;

    UpdateOffering::Effects effects() {
        UpdateOffering::Effects e;
        e.flavor = [this] { return flavor; };
        e.underTest = [] { return false; };
        e.runningVersion = [this] { return running; };
        e.versionOnDisk = [this] { return onDisk; };
        e.hubVersion = [] { return std::string("2.0"); };
        e.versions = [] {
            UpdateOffering::Versions v;
            v.carried[App::orrelan] = BundleVersion::make("1.3", std::nullopt);
            v.installed[App::orrelan] = SuiteSetup::Installed(std::in_place, BundleVersion::make("1.2", std::nullopt));
            v.carried[App::zentrel] = BundleVersion::make("1.3", std::nullopt);
            v.installed[App::zentrel] = SuiteSetup::Installed(std::in_place, std::nullopt);
            return v;
        };
        e.askToReopen = [this](std::function<void()>, std::function<void()>) { ++reopenAsked; };
        e.reopen = [] {};
        e.show = [this](const std::string&, const std::vector<SuiteUpdate::Offer>&, std::function<void(std::set<App>)> update,
                        std::function<void()>) {
            ++shown;
            update({});
        };
        e.updating = [] { return false; };
        e.update = [this](const std::vector<App>& apps) { updates.push_back(apps); };
        e.misplaced = [this] { return misplaced; };
        e.mover = [this] { return mover; };
        e.isGone = [this](std::int32_t) { return moverGone; };
        e.whenGone = [this](std::int32_t, std::function<void()> handler) -> std::function<void()> {
            moverEnds = std::move(handler);
            return [this] { moverEnds = nullptr; };
        };
        e.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return e;
    }
};

struct AtStart {
    const char* name;
    Suite::Flavor flavor;
    bool misplaced;
    bool setupShowing;
    int shown;
};

TEST_F(UpdateOfferingTest, AtStartOnlyAReleaseHubInItsPlaceWithoutTheSetupWindowOffers) {
    for (const auto& c : std::vector<AtStart>{{"release", Suite::Flavor::release, false, false, 1},
                                              {"misplaced", Suite::Flavor::release, true, false, 0},
                                              {"setupShowing", Suite::Flavor::release, false, true, 0},
                                              {"development", Suite::Flavor::development, false, false, 0}}) {
        shown = 0;
        said.clear();
        flavor = c.flavor;
        misplaced = c.misplaced;
        UpdateOffering offering(effects());
        offering.offerAtStart(c.setupShowing);
        EXPECT_EQ(shown, c.shown) << c.name;
        if (!c.shown) {
            EXPECT_TRUE(said.empty()) << c.name;
        }
    }
}

TEST_F(UpdateOfferingTest, AnInstalledAppWithAnUnreadableVersionIsNeverOfferedAndUntickingAllUpdatesNothing) {
    UpdateOffering offering(effects());
    const auto offers = offering.offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].app, App::orrelan);
    EXPECT_TRUE(offering.offer());
    EXPECT_EQ(updates, (std::vector<std::vector<App>>{{}}));
}

TEST_F(UpdateOfferingTest, TheOfferWaitsForAMoverStillRunningAndComesWhenItEnds) {
    mover = 40;
    UpdateOffering offering(effects());
    offering.offerAtStart(false);
    EXPECT_EQ(shown, 0);
    ASSERT_TRUE(moverEnds);
    moverEnds();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(moverEnds) << "the watch outlived the offer";
}

TEST_F(UpdateOfferingTest, AHubReplacedOnDiskOffersNothingAndAsksOnceToBeReopened) {
    onDisk = BundleVersion::make("2.1", "21");
    UpdateOffering offering(effects());
    EXPECT_TRUE(offering.offers().empty());
    offering.askToReopenIfReplaced();
    offering.askToReopenIfReplaced();
    EXPECT_FALSE(offering.offer());
    EXPECT_EQ(reopenAsked, 1);
    EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace ulv::marrowick
