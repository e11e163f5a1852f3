// The strips' small buttons: the pill, its opacity by state and under contrast, and what is drawn.
#include "CommonKit/Ui/Settings/StripParts.h"

#include "CommonKit/Ui/DisplayOptions.h"
#include "UiForTests.h"


#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ulv {
namespace {

class StripPartsTest : public test::UiTest {
protected:

    // The button drawn on a clear 40 by 30 image, and the alpha at a point of it.
    static QImage drawn(std::string_view symbol, bool hovering, bool pressed, bool chosen) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StripParts::drawButton(painter, symbol, QRectF(0, 0, 40, 30), Qt::black, Qt::white, hovering, pressed, chosen, 0);
        return image;
    }
};

TEST_F(StripPartsTest, ThePillStandsInsideTheButton) {
    EXPECT_EQ(StripParts::pill(QRectF(10, 20, 40, 30)), QRectF(13, 25, 34, 20));
}

TEST_F(StripPartsTest, ThePillsOpacityFollowsTheStateAndTheContrast) {
    struct Row {
        bool hovering, pressed, chosen;
        std::optional<double> alpha, raised;
    };
    const Row table[] = {
        {false, false, false, std::nullopt, std::nullopt},
        {false, false, true, 0.16, 0.55},
        {true, false, true, 0.22, 0.70},
        {true, true, true, 0.34, 1.0},
        {false, true, false, 0.34, 1.0},
    };
    for (const Row& row : table) {
        auto alpha = StripParts::pillAlpha(row.hovering, row.pressed, row.chosen);
        ASSERT_EQ(alpha.has_value(), row.alpha.has_value());
        if (!alpha) continue;
        EXPECT_DOUBLE_EQ(*alpha, *row.alpha);
        EXPECT_DOUBLE_EQ(StripParts::contrast(*alpha), *alpha);
        DisplayOptions::set({false, true, true});
        EXPECT_NEAR(StripParts::contrast(*alpha), *row.raised, 1e-9);
        DisplayOptions::set({});
    }
}

TEST_F(StripPartsTest, WithoutAStateOnlyTheSymbolIsDrawn) {
    const QImage plain = drawn("xmark", false, false, false);
    // The pill's corner region stays clear; the symbol's centre is drawn.
    EXPECT_EQ(qAlpha(plain.pixel(6, 8)), 0);
    EXPECT_GT(qAlpha(plain.pixel(20, 15)), 0);
    const QImage hovered = drawn("xmark", true, false, false);
    EXPECT_GT(qAlpha(hovered.pixel(6, 8)), 0);
    const QImage unknown = drawn("no.such.symbol", true, false, false);
    EXPECT_EQ(qAlpha(unknown.pixel(20, 15)), qAlpha(hovered.pixel(6, 8))) << "the pill alone, without a symbol";
}

}  // namespace
}  // namespace ulv
