// The setup window's walk.
#include "MarrowickCore/Setup/SetupFlow.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Page = SuiteSetup::Page;
using Continued = SetupFlow::Continued;
using Steps = std::vector<SetupFlow::Step>;
using Texts = std::vector<std::string>;

TEST(SetupFlow, StartOfAFullSetup) {
    const auto flow = SetupFlow::setup();
    EXPECT_EQ(flow.page(), Page::install);
    EXPECT_FALSE(flow.showsBack());
    EXPECT_TRUE(flow.canContinue());
    EXPECT_EQ(flow.continueTitle(), "Continue");
    EXPECT_TRUE(flow.choicesCanChange());
    EXPECT_TRUE(flow.setsUpAtItsClose());
    EXPECT_EQ(flow.steps(), (Steps{{"Welcome", true}, {"Tour", false}}));
    EXPECT_EQ(flow.spokenSteps(), (Texts{"Step 1 of 2: Welcome, current step", "Step 2 of 2: Tour"}));
}

TEST(SetupFlow, PermissionsAlone) {
    auto flow = SetupFlow::permissions();
    EXPECT_EQ(flow.continueTitle(), "Done");
    EXPECT_FALSE(flow.showsBack());
    EXPECT_FALSE(flow.setsUpAtItsClose());
    EXPECT_EQ(flow.steps(), (Steps{{"Permissions", true}}));
    EXPECT_FALSE(flow.wentBack());
    EXPECT_EQ(flow.continued([] { return ADD_FAILURE(), true; }), Continued::close);
}

TEST(SetupFlow, InstallWithALoginItemsNote) {
    auto flow = SetupFlow::setup();
    EXPECT_EQ(flow.continued([] { return false; }), Continued::install);
    EXPECT_EQ(flow.index, 0);
    flow.beganInstalling();
    EXPECT_FALSE(flow.canContinue());
    EXPECT_FALSE(flow.showsBack());
    EXPECT_FALSE(flow.choicesCanChange());
    flow.installEnded();
    EXPECT_TRUE(flow.canContinue());
    EXPECT_FALSE(flow.choicesCanChange());
    flow.finished(true);
    EXPECT_TRUE(flow.wentOnAfterInstall());
    EXPECT_EQ(flow.index, 1);
    EXPECT_EQ(flow.page(), Page::loginItems);
    EXPECT_EQ(flow.steps(), (Steps{{"\u2713 Welcome", false}, {"Older Login Items", true}}));
    EXPECT_EQ(flow.spokenSteps(),
              (Texts{"Step 1 of 2: Welcome, done", "Step 2 of 2: Older Login Items, current step"}));
    EXPECT_FALSE(flow.showsBack());
    EXPECT_FALSE(flow.wentBack());
    EXPECT_EQ(flow.continued([] { return ADD_FAILURE(), true; }), Continued::handToTour);
}

TEST(SetupFlow, InstallWithoutANoteOrWithNothingToDo) {
    auto flow = SetupFlow::setup();
    EXPECT_EQ(flow.continued([] { return true; }), Continued::nothingToInstall);
    flow.finished(false);
    EXPECT_FALSE(flow.wentOnAfterInstall());
    EXPECT_EQ(flow.index, 0);

    auto done = SetupFlow::setup();
    done.installEnded();
    done.finished(true);
    int asked = 0;
    EXPECT_EQ(done.continued([&] { return ++asked, true; }), Continued::nextPage);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(done.index, 1);
}

TEST(SetupFlow, ContinuingPastTheLastPageEndsTheWalk) {
    auto flow = SetupFlow::setup();
    flow.installEnded();
    flow.finished(false);
    EXPECT_EQ(flow.continued([] { return ADD_FAILURE(), true; }), Continued::handToTour);
    EXPECT_EQ(flow.index, 0);
    EXPECT_EQ(flow.page(), Page::install);
    SetupFlow last{{Page::install, Page::permissions}, 1, false, true, false};
    EXPECT_EQ(last.continued([] { return false; }), Continued::handToTour);
    EXPECT_EQ(last.index, 1);
}

TEST(SetupFlow, TitlesAndPages) {
    EXPECT_EQ(SetupFlow::title(Page::install), "Welcome");
    EXPECT_EQ(SetupFlow::title(Page::loginItems), "Older Login Items");
    EXPECT_EQ(SetupFlow::title(Page::permissions), "Permissions");
    EXPECT_EQ(SuiteSetup::pages(true), (std::vector<Page>{Page::install, Page::loginItems}));
    EXPECT_EQ(SuiteSetup::pages(false), std::vector<Page>{Page::install});

    // A walk of several pages goes back down to the second in a full setup, the first otherwise.
    SetupFlow walk{{Page::install, Page::loginItems, Page::permissions}, 2, false, true, false};
    EXPECT_TRUE(walk.showsBack());
    EXPECT_TRUE(walk.wentBack());
    EXPECT_FALSE(walk.wentBack());
    EXPECT_EQ(walk.index, 1);
    SetupFlow alone{{Page::loginItems, Page::permissions}, 0, true, false, false};
    EXPECT_EQ(alone.continued([] { return false; }), Continued::nextPage);
    EXPECT_TRUE(alone.showsBack());
    EXPECT_EQ(alone.continueTitle(), "Done");
    EXPECT_TRUE(alone.wentBack());
    EXPECT_EQ(alone.index, 0);
}

}  // namespace
}  // namespace ulv::marrowick
