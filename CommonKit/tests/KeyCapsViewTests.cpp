// The row of key caps: one cap per modifier in the fixed order, its spoken label, and the pressing
// motion that runs once the row is shown, unless the desktop asks for less motion.
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonKit/Ui/Tour/KeyCapsView.h"
#include "TestSupportKit/EventLoop.h"

#include <QProxyStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ulv {
namespace {

class KeyCaps : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    static std::vector<std::string> names(const KeyCapsView& view) {
        std::vector<std::string> out;
        for (const KeyCap* cap : view.caps()) out.push_back(cap->name().toStdString());
        return out;
    }
};

TEST_F(KeyCaps, OneCapPerModifierInTheFixedOrder) {
    KeyCapsView view(SuiteKeys::command | SuiteKeys::control | SuiteKeys::shift, Qt::gray);
    EXPECT_EQ(names(view), (std::vector<std::string>{"Super", "Ctrl", "Shift"}));
    EXPECT_EQ(view.accessibleName().toStdString(), "Hold Super Ctrl Shift");
    for (const KeyCap* cap : view.caps()) EXPECT_EQ(cap->width(), KeyCap::capWidth);
}

TEST_F(KeyCaps, EmptySetIsAnEmptyRow) {
    KeyCapsView view(0, Qt::gray);
    EXPECT_TRUE(view.caps().empty());
    EXPECT_EQ(view.accessibleName().toStdString(), "Hold ");
}

TEST_F(KeyCaps, CapsBobOnceShownAndNotBefore) {
    QWidget window;
    auto* view = new KeyCapsView(SuiteKeys::control | SuiteKeys::option, Qt::gray, &window);
    test::runFor(0.2);
    EXPECT_FALSE(view->isAnimating());
    window.show();
    // Each cap starts a little after the one before, and rises up to its lift and back.
    EXPECT_TRUE(test::runUntil([&] { return view->caps().back()->lifted() > 0; }, 5));
    EXPECT_TRUE(view->isAnimating());
    for (const KeyCap* cap : view->caps()) EXPECT_LE(cap->lifted(), KeyCap::liftPoints);
}

// A desktop that asks for less motion: the toolkit then animates no widget.
class StillStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Widget_Animation_Duration) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(KeyCaps, LessMotionKeepsTheCapsStill) {
    QWidget window;
    auto* view = new KeyCapsView(SuiteKeys::command, Qt::gray, &window);
    StillStyle still;
    view->setStyle(&still);
    window.show();
    test::runFor(0.5);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->caps().front()->lifted(), 0);
    view->setStyle(nullptr);
}

}  // namespace
}  // namespace ulv
