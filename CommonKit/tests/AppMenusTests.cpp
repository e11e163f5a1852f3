// A tool app's status and hub menus: both filled by the app's one function, each afresh when shown.
#include "CommonKit/Ui/Menus/AppMenus.h"
#include "TestSupportKit/EventLoop.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace ulv {
namespace {

class AppMenusTest : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    std::vector<QMenu*> filled;
    AppMenus menus{[this](QMenu& menu) {
                       filled.push_back(&menu);
                       menu.clear();
                       menu.addAction("Item");
                   },
                   "gear", "G"};
};

TEST_F(AppMenusTest, TheStatusMenuIsFilledAtLaunchAndAgainEachTimeItOpens) {
    EXPECT_EQ(menus.statusMenu(), nullptr);
    menus.launch(false);
    ASSERT_NE(menus.statusMenu(), nullptr);
    EXPECT_EQ(menus.item(), nullptr);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0], menus.statusMenu());
    Q_EMIT menus.statusMenu()->aboutToShow();
    Q_EMIT menus.statusMenu()->aboutToShow();
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(filled[2], menus.statusMenu());
    EXPECT_EQ(menus.statusMenu()->actions().size(), 1);
}

TEST_F(AppMenusTest, TheHubMenuIsMadeAtTheFirstAskAndFilledAfreshAtEach) {
    QMenu* first = menus.hubMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(menus.hubMenu(), first);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0], first);
    EXPECT_EQ(filled[1], first);
    EXPECT_EQ(first->actions().size(), 1);
}

TEST_F(AppMenusTest, TheEndLetsGoOfBothMenus) {
    menus.launch(false);
    menus.hubMenu();
    menus.end();
    EXPECT_EQ(menus.statusMenu(), nullptr);
    EXPECT_EQ(menus.item(), nullptr);
    filled.clear();
    EXPECT_NE(menus.hubMenu(), nullptr);
    EXPECT_EQ(filled.size(), 1u);
}

}  // namespace
}  // namespace ulv
