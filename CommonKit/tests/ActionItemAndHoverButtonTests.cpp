// The menu item over a closure and the hover button: key equivalents, images kept out of menus,
// hover looks, the link's cursor and the sizes measured from an ordinary button.
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "CommonKit/Ui/HoverButton.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPixmap>
#include <QPushButton>

namespace ulv {
namespace {

void pointerEnters(QWidget& w) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&w, &enter);
}

void pointerLeaves(QWidget& w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
}

TEST(ActionItem, runsItsClosureWhenChosenWithTheKeyEquivalentOnTheMenuModifier) {
    test::ensureApplication();
    int ran = 0;
    ActionItem quit("Quit", "q", [&] { ++ran; });
    EXPECT_EQ(quit.text(), "Quit");
    EXPECT_EQ(quit.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit.trigger();
    quit.trigger();
    EXPECT_EQ(ran, 2);

    ActionItem plain("Settings\u2026", "", [] {});
    EXPECT_TRUE(plain.shortcut().isEmpty());
}

TEST(ActionItem, keepsImagesOutOfTheMenuUntilItIsGivenOneOfItsOwn) {
    test::ensureApplication();
    ActionItem item("About", "", [] {});
    EXPECT_FALSE(item.isIconVisibleInMenu());
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    item.setImage(QIcon(dot));
    EXPECT_TRUE(item.isIconVisibleInMenu());
    EXPECT_FALSE(item.icon().isNull());
}

TEST(HoverButton, aLinkIsUnderlinedWithAPointingHandWhileHoveredAndLosesBothWhenDisabled) {
    test::ensureApplication();
    HoverButton link(HoverButton::Style::link);
    link.setLinkTitle("Take the tour");
    EXPECT_EQ(link.text(), "Take the tour");
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link.font().underline());

    pointerEnters(link);
    EXPECT_TRUE(link.isHovering());
    EXPECT_TRUE(link.font().underline());

    link.setEnabled(false);
    EXPECT_FALSE(link.isHovering());
    EXPECT_FALSE(link.font().underline()) << "at once, with the pointer still over it";
    EXPECT_NE(link.cursor().shape(), Qt::PointingHandCursor);

    pointerEnters(link);
    EXPECT_FALSE(link.isHovering()) << "a disabled button does not hover";
    link.setEnabled(true);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    pointerEnters(link);
    pointerLeaves(link);
    EXPECT_FALSE(link.isHovering());
}

TEST(HoverButton, aPlainButtonShowsTheLabelColourOnlyWhileHovered) {
    test::ensureApplication();
    HoverButton later(HoverButton::Style::plain);
    later.setLinkTitle("Later");
    const QPalette p = QApplication::palette();
    EXPECT_EQ(later.palette().color(QPalette::ButtonText), p.color(QPalette::PlaceholderText));
    pointerEnters(later);
    EXPECT_EQ(later.palette().color(QPalette::ButtonText), p.color(QPalette::WindowText));
    EXPECT_NE(later.cursor().shape(), Qt::PointingHandCursor) << "only links point";
}

TEST(HoverButton, sizesAreTheOrdinaryButtonsWithRoomForThePlainAndImageStyles) {
    test::ensureApplication();
    QPushButton ordinaryLater("Later");
    const QSize text = ordinaryLater.sizeHint();
    HoverButton later(HoverButton::Style::plain);
    later.setLinkTitle("Later");
    EXPECT_EQ(later.sizeHint().width(), text.width() + 16);
    EXPECT_EQ(later.sizeHint().height(), std::max(text.height() + 6, 24));
    EXPECT_GE(later.sizeHint().height(), 24);

    HoverButton link(HoverButton::Style::link);
    link.setLinkTitle("Later");
    QPushButton ordinaryLink("Later");
    ordinaryLink.setFont(link.font());
    EXPECT_EQ(link.sizeHint(), ordinaryLink.sizeHint()) << "a link keeps the ordinary size";

    HoverButton image(HoverButton::Style::icon);
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    image.setIcon(QIcon(dot));
    QPushButton ordinaryImage;
    ordinaryImage.setIcon(QIcon(dot));
    const QSize bare = ordinaryImage.sizeHint();
    EXPECT_EQ(image.sizeHint(), QSize(std::max(bare.width() + 8, 24), std::max(bare.height() + 6, 22)));
    EXPECT_TRUE(image.text().isEmpty());
}

}  // namespace
}  // namespace ulv
