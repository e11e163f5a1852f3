// Ostravel's settings window over settings in memory: what is greyed under the switches, the line's
// slider bounded by the size, the value texts, the note, and changes made elsewhere.
#include "PivveryKit/Settings/SettingsWindow.h"

#include "CommonCore/State/MemoryStore.h"
#include "TestSupportKit/EventLoop.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>

#include <gtest/gtest.h>

#include <set>

namespace ulv::pivvery {
namespace {

using C = SettingsControl;

class Window : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    SettingsWindowController& made(MemoryStore::Values values = {}) {
        store = std::make_unique<MemoryStore>(std::move(values));
        settings = std::make_unique<Settings>(*store);
        controller = std::make_unique<SettingsWindowController>(*settings);
        controller->show();
        return *controller;
    }
    ValueSlider* slider(C kind) const { return dynamic_cast<ValueSlider*>(controller->control(kind)); }
    std::unique_ptr<MemoryStore> store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<SettingsWindowController> controller;
};

struct GreyCase {
    const char* what;
    MemoryStore::Values values;
    std::set<C> live;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.what; }

class Greying : public Window, public testing::WithParamInterface<GreyCase> {};

const std::set<C> highlightParts{C::style, C::size, C::strength, C::colour, C::appear, C::easing, C::fadeSwitch, C::fadeTime};

std::set<C> with(std::set<C> base, std::initializer_list<C> more) {
    base.insert(more);
    return base;
}

TEST_P(Greying, OnlyTheControlsThatHaveAnEffectAreLive) {
    SettingsWindowController& w = made(GetParam().values);
    for (const auto& [kind, widget] : w.controls()) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(widget->isEnabled(), GetParam().live.contains(kind));
        if (auto* well = dynamic_cast<ColourWell*>(widget)) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(well->graphicsEffect());
            ASSERT_TRUE(effect);
            EXPECT_DOUBLE_EQ(effect->opacity(), GetParam().live.contains(kind) ? 1.0 : 0.4);
        }
    }
    EXPECT_TRUE(w.appSwitch()->isEnabled()) << "the app switch is never greyed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Greying,
    testing::Values(
        GreyCase{"all on", {}, with(highlightParts, {C::highlightSwitch, C::clicksSwitch, C::thickness, C::idle, C::clickColours})},
        GreyCase{"the app off", {{"enabled", Plist(false)}}, {}},
        GreyCase{"filled circle", {{"highlightStyle", Plist("disc")}},
                 with(highlightParts, {C::highlightSwitch, C::clicksSwitch, C::idle, C::clickColours})},
        GreyCase{"no fade", {{"hideWhenStill", Plist(false)}},
                 with(highlightParts, {C::highlightSwitch, C::clicksSwitch, C::thickness, C::clickColours})},
        GreyCase{"highlight off", {{"highlightOn", Plist(false)}}, {C::highlightSwitch, C::clicksSwitch, C::clickColours}},
        GreyCase{"clicks off", {{"clicksOn", Plist(false)}},
                 with(highlightParts, {C::highlightSwitch, C::clicksSwitch, C::thickness, C::idle})}));

TEST_F(Window, TheValueTextsShowWholePointsPercentsAndHundredthsOfSeconds) {
    made();
    EXPECT_EQ(slider(C::strength)->label()->text(), "55%");
    EXPECT_EQ(slider(C::appear)->label()->text(), "0.15 s");
    EXPECT_EQ(slider(C::size)->label()->text(), "72 pt");
    EXPECT_EQ(slider(C::idle)->label()->text(), "2.50 s");
    slider(C::fadeTime)->drag(1.234);
    EXPECT_EQ(slider(C::fadeTime)->label()->text(), "1.23 s");
    EXPECT_NEAR(settings->fadeTime(), 1.234, 1e-9) << "written while dragged";
}

TEST_F(Window, ASizeOf40BoundsTheLineAt10WithoutChangingTheStoredThickness) {
    made({{"ringThickness", Plist(20.0)}, {"highlightSize", Plist(120.0)}});
    EXPECT_DOUBLE_EQ(slider(C::thickness)->upper(), 24);
    slider(C::size)->drag(40);
    EXPECT_LE(slider(C::thickness)->upper(), 10);
    EXPECT_DOUBLE_EQ(slider(C::thickness)->value(), 10);
    EXPECT_EQ(slider(C::thickness)->label()->text(), "10 pt");
    EXPECT_DOUBLE_EQ(settings->ringThickness(), 20) << "the stored thickness keeps its value";
    slider(C::size)->drag(96);
    EXPECT_DOUBLE_EQ(slider(C::thickness)->upper(), 24);
    EXPECT_DOUBLE_EQ(slider(C::thickness)->value(), 20);
}

TEST_F(Window, ChoosingTheFilledCircleGreysTheLineAtOnceAndTheFadeSwitchTheWaitAndTheNote) {
    SettingsWindowController& w = made();
    auto* style = dynamic_cast<QComboBox*>(w.control(C::style));
    style->setCurrentIndex(1);
    EXPECT_EQ(settings->highlightStyle(), HighlightStyle::disc);
    EXPECT_FALSE(w.control(C::thickness)->isEnabled());
    style->setCurrentIndex(0);
    EXPECT_TRUE(w.control(C::thickness)->isEnabled());

    EXPECT_NE(w.note()->text().indexOf("Hold the pointer still to preview the fade."), -1);
    dynamic_cast<QCheckBox*>(w.control(C::fadeSwitch))->setChecked(false);
    EXPECT_FALSE(w.control(C::idle)->isEnabled());
    EXPECT_TRUE(w.control(C::fadeTime)->isEnabled());
    EXPECT_EQ(w.note()->text(), "Changes take effect immediately. The line can be up to 24 pt or a quarter of the "
                                "highlight's size, whichever is less.");
}

TEST_F(Window, AChangeMadeElsewhereSetsTheSwitchesAndTheGreying) {
    SettingsWindowController& w = made();
    settings->setEnabled(false);
    w.settingChanged();
    EXPECT_FALSE(w.appSwitch()->isChecked());
    EXPECT_FALSE(w.highlightSwitch()->isEnabled());
    EXPECT_FALSE(settings->enabled()) << "setting the switch wrote nothing back";
    settings->setEnabled(true);
    settings->setClicksOn(false);
    w.settingChanged();
    EXPECT_TRUE(w.appSwitch()->isChecked());
    EXPECT_FALSE(w.clicksSwitch()->isChecked());
    EXPECT_FALSE(w.control(C::clickColours)->isEnabled());
}

TEST_F(Window, AColourPickedIsStoredOpaque) {
    SettingsWindowController& w = made();
    dynamic_cast<ColourWell*>(w.control(C::colour))->choose(QColor(10, 20, 30, 100));
    EXPECT_EQ(settings->highlightColour(), (Colour{10 / 255.0, 20 / 255.0, 30 / 255.0}));
}

}  // namespace
}  // namespace ulv::pivvery
