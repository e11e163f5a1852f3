// The strip's own parts without a desktop: its width, its tint and text contrast, its buttons'
// frames, identifiers and callbacks.
#include "ShadingKit/Strip/StripButton.h"
#include "ShadingKit/Strip/StripPanel.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "TestSupportKit/EventLoop.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace ulv {
namespace {

// The toolkit's application for this test program (on its offscreen platform without a display).
[[maybe_unused]] const bool application = test::applicationForEveryTest();

// A left click in the middle of the widget, as the toolkit delivers one.
void click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(StripPanelMade, isAtLeastItsNarrowestAndAsTallAsATitleBar) {
    struct Case {
        double width;
        double expected;
    };
    for (Case c : {Case{120, 160}, Case{160, 160}, Case{480, 480}}) {
        StripPanel strip("notes", 100, 200, c.width);
        EXPECT_EQ(strip.frame(), Rect(100, 200, c.expected, StripPanel::height())) << c.width;
    }
    EXPECT_GT(StripPanel::height(), 0);
}

TEST(StripPanelMade, carriesTheStripRoleAndItsTitleAndNeverTakesTheFocus) {
    StripPanel strip("notes \u2014 Editor", 0, 0, 400);
    EXPECT_EQ(strip.windowRole().toStdString(), Suite::stripWindowIdentifier);
    EXPECT_EQ(strip.windowTitle().toStdString(), "notes \u2014 Editor");
    EXPECT_TRUE(strip.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(strip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(strip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(strip.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(strip.isVisible()) << "made hidden";
    strip.setTitle("other");
    EXPECT_EQ(strip.windowTitle().toStdString(), "other");
}

TEST(StripPanelTint, choosesDarkTextOnLightColoursAndLightTextOnDarkOnes) {
    struct Case {
        QColor colour;
        bool dark;
    };
    for (Case c : {Case{QColor(236, 236, 236), true}, Case{QColor(40, 40, 40), false}, Case{QColor(20, 90, 160), false},
                   Case{QColor(250, 220, 90), true}}) {
        StripPanel strip("t", 0, 0, 300);
        EXPECT_TRUE(strip.hasDarkText()) << "untinted strips read with dark text";
        strip.tint(c.colour);
        ASSERT_TRUE(strip.tintColour());
        EXPECT_EQ(strip.tintColour()->rgb(), c.colour.rgb());
        EXPECT_EQ(strip.hasDarkText(), c.dark) << c.colour.name().toStdString();
    }
    StripPanel strip("t", 0, 0, 300);
    strip.tint(QColor());
    EXPECT_FALSE(strip.tintColour()) << "a colour that is no colour changes nothing";
}

TEST(StripPanelButtons, framesHoldEveryVisibleButtonLeftToRightInTheStripsCoordinates) {
    StripPanel strip("t", 500, 500, 400);
    auto frames = strip.buttonFrames();
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_LT(frames[i - 1].minX(), frames[i].minX());
    EXPECT_EQ(frames[3].size, (Size{22, std::min(20.0, StripPanel::height())})) << "the chevron";
    EXPECT_EQ(frames[4].maxX(), 400 - 6) << "the gear ends the strip";
    for (const Rect& f : frames) EXPECT_GE(f.minY(), 0);

    strip.button(StripPanel::Button::zoom)->hide();
    EXPECT_EQ(strip.buttonFrames().size(), 4u) << "a hidden button gives none";
}

TEST(StripPanelButtons, eachTellsItsButtonAndEveryPressIsToldFirst) {
    StripPanel strip("t", 0, 0, 400);
    std::vector<std::string> heard;
    strip.onPressed = [&] { heard.push_back("pressed"); };
    strip.onButton = [&](StripPanel::Button b) { heard.push_back("button " + std::to_string(static_cast<int>(b))); };
    for (auto b : {StripPanel::Button::close, StripPanel::Button::minimize, StripPanel::Button::zoom,
                   StripPanel::Button::expand, StripPanel::Button::settings})
        click(strip.button(b));
    EXPECT_EQ(heard, (std::vector<std::string>{"pressed", "button 0", "pressed", "button 1", "pressed", "button 2",
                                               "pressed", "button 3", "pressed", "button 4"}));
}

// What tells a press on a strip from one elsewhere when the pointer's place cannot be read: the
// server's time of the left press a strip took, and of no other press.
TEST(StripPanelPress, aStripKnowsTheServerTimeOfTheLeftPressItTook) {
    StripPanel strip("t", 0, 0, 400);
    const auto press = [&](Qt::MouseButton button, std::uint32_t time) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(200, 10), strip.mapToGlobal(QPointF(200, 10)), button,
                          button, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(&strip, &event);
    };
    press(Qt::LeftButton, 4000);
    EXPECT_TRUE(StripPanel::tookPressAt(4000));
    EXPECT_FALSE(StripPanel::tookPressAt(4001)) << "a press at another moment was somewhere else";
    press(Qt::RightButton, 4100);
    EXPECT_FALSE(StripPanel::tookPressAt(4100)) << "only a left press is the strip's own";
    EXPECT_TRUE(StripPanel::tookPressAt(4000));
}

TEST(StripPanelButtons, theChevronIsFoundByItsIdentifierAndLabel) {
    StripPanel strip("t", 0, 0, 400);
    auto* chevron = strip.findChild<QAbstractButton*>(QString::fromUtf8(ShadingNotice::expandButtonIdentifier.data()));
    ASSERT_TRUE(chevron);
    EXPECT_EQ(chevron, strip.button(StripPanel::Button::expand));
    EXPECT_EQ(chevron->accessibleName().toStdString(), "Roll Down");
    EXPECT_EQ(chevron->toolTip().toStdString(), "Roll down window");
    EXPECT_EQ(strip.button(StripPanel::Button::settings)->toolTip().toStdString(),
              std::string(Suite::name(Suite::App::fennic)) + " Settings");
    EXPECT_TRUE(strip.button(StripPanel::Button::expand)->showsSymbol()) << "the suite's double chevron";
    EXPECT_FALSE(strip.button(StripPanel::Button::settings)->showsSymbol()) << "the suite has no gear";
    EXPECT_EQ(chevron->text().toStdString(), "\u2304") << "the stand-in without the symbol";
    EXPECT_EQ(strip.button(StripPanel::Button::settings)->text().toStdString(), "\u2699");
}

}  // namespace
}  // namespace ulv
