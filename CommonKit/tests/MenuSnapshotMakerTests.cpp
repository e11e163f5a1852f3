// Status menus read into snapshots, and items chosen by their place and title.
#include "CommonKit/Desktop/MenuSnapshotMaker.h"

#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace ulv {
namespace {

struct ApplicationFirst {
    ApplicationFirst() { test::ensureApplication(); }
};

// A separator, a checked item with a key equivalent, and an item with a submenu of two items.
struct ExampleMenu : ApplicationFirst {
    ExampleMenu() {
        menu.addSeparator();
        QAction* checked = menu.addAction("Show Trail");
        checked->setCheckable(true);
        checked->setChecked(true);
        checked->setShortcut(QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_T));
        QMenu* sub = menu.addMenu("Style");
        QObject::connect(sub, &QMenu::aboutToShow, [this, sub] {
            if (sub->actions().isEmpty()) {
                QObject::connect(sub->addAction("Ring"), &QAction::triggered, [this] { triggered = "Ring"; });
                sub->addAction("Dot")->setEnabled(false);
            }
        });
        menu.addSection("Later");
    }
    QMenu menu;
    std::string triggered;
};

TEST(MenuSnapshotMaker, readsSeparatorsCheckedItemsKeysAndSubmenusBroughtUpToDate) {
    ExampleMenu example;
    auto snapshot = MenuSnapshotMaker::snapshot(&example.menu);
    ASSERT_EQ(snapshot.items.size(), 4u);
    EXPECT_EQ(snapshot.items[0], MenuSnapshot::Item::separatorItem());
    EXPECT_EQ(snapshot.items[1].title, "Show Trail");
    EXPECT_TRUE(snapshot.items[1].checked);
    EXPECT_EQ(snapshot.items[1].key, "t");
    EXPECT_EQ(snapshot.items[1].modifiers, (1 << 18) | (1 << 19));
    EXPECT_FALSE(snapshot.items[1].items);
    ASSERT_TRUE(snapshot.items[2].items);
    ASSERT_EQ(snapshot.items[2].items->size(), 2u);
    EXPECT_TRUE((*snapshot.items[2].items)[0].enabled);
    EXPECT_FALSE((*snapshot.items[2].items)[1].enabled);
    EXPECT_TRUE(snapshot.items[3].header);
    EXPECT_EQ(snapshot.items[3].title, "Later");
}

struct ChooseCase {
    const char* what;
    std::vector<std::int64_t> path;
    std::string title;
    bool chosen;
};

void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.what; }

class Choosing : public testing::TestWithParam<ChooseCase> {};

TEST_P(Choosing, triggersOnlyAnEnabledLeafWithTheTitleAtThePath) {
    ExampleMenu example;
    EXPECT_EQ(MenuSnapshotMaker::choose(&example.menu, GetParam().path, GetParam().title), GetParam().chosen);
    EXPECT_EQ(example.triggered, GetParam().chosen ? GetParam().title : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Choosing,
    testing::Values(ChooseCase{"a submenu item by its path", {2, 0}, "Ring", true},
                    ChooseCase{"beyond the items", {5}, "Ring", false},
                    ChooseCase{"a different title", {2, 0}, "Dot", false},
                    ChooseCase{"a disabled item", {2, 1}, "Dot", false},
                    ChooseCase{"an item with a submenu", {2}, "Style", false},
                    ChooseCase{"a section header", {3}, "Later", false},
                    ChooseCase{"through an item without a submenu", {1, 0}, "Ring", false},
                    ChooseCase{"a negative index", {-1}, "Show Trail", false},
                    ChooseCase{"an empty path", {}, "Show Trail", false}));

}  // namespace
}  // namespace ulv
