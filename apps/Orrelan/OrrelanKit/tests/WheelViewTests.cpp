// The wheel's view and spoken parts without a desktop: scroll distances, frame times, what
// assistive technology reads and presses.
#include "OrrelanKit/Wheel/Panel.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace ulv::orrelan {
namespace {

class View : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_F(View, AScrollReportsTheLargerHorizontalDistanceElseTheVerticalOneNegated) {
    const struct {
        double horizontal, vertical, reported;
    } table[] = {{0, 10, -10}, {0, -28, 28}, {12, 0, 12}, {-12, 0, -12}, {5, 5, -5}, {-5, 5, -5}, {9, -4, 9}};
    for (const auto& row : table)
        EXPECT_EQ(scrollDistance(row.horizontal, row.vertical), row.reported) << row.horizontal << " " << row.vertical;
}

TEST_F(View, TheFirstFrameReportsASixtiethAndALateOneAtMostAFifthOfATenth) {
    WheelView view;
    std::vector<double> steps;
    view.onFrame = [&](double s) { steps.push_back(s); };
    view.frame(10);
    view.frame(10.2);
    view.frame(10.216);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_DOUBLE_EQ(steps[0], 1.0 / 60);
    EXPECT_DOUBLE_EQ(steps[1], 0.05);
    EXPECT_NEAR(steps[2], 0.016, 1e-9);
    view.stopLink();
    EXPECT_FALSE(view.lastFrame);
}

TEST_F(View, ASpokenPartRunsItsPressOnlyWhenEnabledAndGiven) {
    int pressed = 0;
    SpokenPart part([&] { ++pressed; });
    EXPECT_TRUE(part.press());
    part.enabled = false;
    EXPECT_FALSE(part.press());
    SpokenPart none(nullptr);
    EXPECT_FALSE(none.press());
    EXPECT_EQ(pressed, 1);
}

TEST_F(View, AssistiveTechnologyReadsTheViewsNameAndChildrenAndPressesThem) {
    WheelView view;
    view.resize(400, 300);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Grouping);
    EXPECT_EQ(a->text(QAccessible::Name), "Windows");
    EXPECT_EQ(a->childCount(), 0);
    int pressed = 0;
    SpokenPart card([&] { ++pressed; });
    card.label = "Editor, Notes";
    card.frame = Rect(10, 250, 100, 40);  // near the top: y up
    view.spokenName = [] { return std::string("Boards"); };
    view.spokenParts = [&] { return std::vector<SpokenPart*>{&card}; };
    EXPECT_EQ(a->text(QAccessible::Name), "Boards");
    ASSERT_EQ(a->childCount(), 1);
    QAccessibleInterface* c = a->child(0);
    EXPECT_EQ(c->text(QAccessible::Name), "Editor, Notes");
    EXPECT_EQ(c->rect().size(), QSize(100, 40));
    EXPECT_EQ(c->rect().topLeft() - view.mapToGlobal(QPoint(0, 0)), QPoint(10, 10));
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);
    card.enabled = false;
    EXPECT_TRUE(c->state().disabled);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace ulv::orrelan
