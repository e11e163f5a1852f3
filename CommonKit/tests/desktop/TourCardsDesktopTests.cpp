// Tour cards as a person meets them on a private desktop: the card that points at the panel after the
// greeting lies wholly on the screen with its buttons in sight, every title shows whole, and the
// greeting's hand is drawn.
#include "CommonKit/Ui/ScreenBackdrop.h"
#include "CommonKit/Ui/Tour/CardPictures.h"
#include "CommonKit/Ui/Tour/CardView.h"
#include "CommonKit/Ui/Tour/TourLayer.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/WholeText.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::runUntil;

const QColor accent(0, 122, 255);

TourCard cardOf(TourCard::Kind kind, std::string title, std::optional<std::string> button) {
    TourCard card;
    card.kind = kind;
    card.title = std::move(title);
    card.line = "Click this icon to see your tools.";
    card.button = std::move(button);
    return card;
}

const TourCard welcome = cardOf(TourCard::Kind::wave, "Welcome", "Show Me");

// The card's title label, found by the text it shows.
QLabel* titleOf(const CardView& view, const QString& text) {
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

QRect globalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

TEST(TourCardsDesktop, TheCardPointingAtThePanelAfterTheGreetingLiesOnTheScreenWithItsButtonsInSight) {
    test::ensureApplication();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TourLayer layer(accent, TourLayer::Seams::live());
    layer.show(welcome, std::nullopt, {});
    ASSERT_TRUE(runUntil([&] { return layer.cardView() && layer.cardView()->window()->isVisible(); }));

    // An icon in the panel at the screen's top right corner, where a tray stands.
    const Rect icon(screen.right() - 30, screen.top() + 2, 22, 22);
    layer.show(cardOf(TourCard::Kind::plain, "Start in the menu bar", std::nullopt), icon, {});
    CardView* view = layer.cardView();
    ASSERT_NE(view, nullptr);
    QWidget* panel = view->window();
    ASSERT_TRUE(runUntil([&] { return panel->isVisible() && view->isVisible(); }));

    EXPECT_TRUE(screen.contains(panel->geometry())) << "the card at " << panel->geometry().x() << ","
                                                    << panel->geometry().y() << " " << panel->width() << "x"
                                                    << panel->height();
    const QRegion drawn = panel->mask().isEmpty() ? QRegion(panel->rect()) : panel->mask();
    for (const QAbstractButton* button : {view->laterButton(), view->closeButton()}) {
        ASSERT_NE(button, nullptr);
        const QRect at = globalRect(button);
        EXPECT_TRUE(screen.contains(at)) << button->accessibleName().toStdString();
        EXPECT_TRUE(drawn.contains(at.translated(-panel->mapToGlobal(QPoint(0, 0)))))
            << button->accessibleName().toStdString() << " lies outside what the card draws";
    }
    const QLabel* title = titleOf(*view, "Start in the panel");
    ASSERT_NE(title, nullptr) << "the title names the panel";
    EXPECT_TRUE(test::showsWholeText(*title));
}

struct Titled {
    const char* name;
    TourCard card;
    const char* shown;
};

TEST(TourCardsDesktop, EveryTitleShowsWholeInsideItsCard) {
    test::ensureApplication();
    const Titled cards[] = {
        {"the greeting", welcome, "Welcome"},
        {"the closing greeting", cardOf(TourCard::Kind::wave, "Choose your next tool", "Got it"), "Choose your next tool"},
        {"a card pointing at the panel", cardOf(TourCard::Kind::plain, "Start in the menu bar", std::nullopt),
         "Start in the panel"},
        {"a closing check", cardOf(TourCard::Kind::check, "You're all set", "Done"), "You're all set"},
    };
    for (const Titled& c : cards) {
        CardView view(c.card, accent, {}, {}, {});
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isVisible(); })) << c.name;
        const QLabel* title = titleOf(view, c.shown);
        ASSERT_NE(title, nullptr) << c.name;
        EXPECT_TRUE(test::showsWholeText(*title)) << c.name << ": " << title->width() << " wide for \"" << c.shown << "\"";
        const QRect inCard(title->mapTo(&view, QPoint(0, 0)), title->size());
        EXPECT_TRUE(view.bodyRect().toRect().contains(inCard)) << c.name;
    }
}

TEST(TourCardsDesktop, TheGreetingsHandIsDrawn) {
    test::ensureApplication();
    TourLayer layer(accent, TourLayer::Seams::live());
    layer.show(welcome, std::nullopt, {});
    ASSERT_TRUE(runUntil([&] { return layer.cardView() && layer.cardView()->window()->isVisible(); }));
    CardView* view = layer.cardView();
    ASSERT_NE(view->hand(), nullptr);
    ASSERT_TRUE(runUntil([&] { return !view->isAnimating(); }));
    const QRect at = globalRect(view->hand());
    // The hand is a yellow shape on the card's ground that fills most of the rectangle it spans,
    // where a font's empty box only outlines one.
    double filled = 0;
    ASSERT_TRUE(runUntil([&] {
        const QImage picture = ScreenBackdrop::of(at);
        if (picture.isNull()) return false;
        QRect spanned;
        int yellow = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 180 && c.green() > 120 && c.blue() < 130) {
                    ++yellow;
                    spanned |= QRect(x, y, 1, 1);
                }
            }
        filled = spanned.width() > 20 && spanned.height() > 20 ? double(yellow) / (spanned.width() * spanned.height()) : 0;
        return filled > 0.4;
    }, 10)) << "the yellow fills " << filled << " of the rectangle it spans";
}

}  // namespace
}  // namespace ulv
