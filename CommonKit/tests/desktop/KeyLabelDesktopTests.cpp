// Key events named through the live keyboard map: the suite's key code and label of a key come
// from its unshifted symbol, and the running suite apps are found among the processes.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AppsThatCount.h"
#include "CommonKit/Desktop/KeyLabel.h"
#include "ProbeApp.h"
#include "TestSupportKit/XClient.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::Home;
using test::ProbeApp;
namespace Keysym = test::Keysym;

struct LabelCase {
    const char* name;
    std::uint32_t keysym;
    Qt::KeyboardModifiers held;
    std::int64_t keyCode;
    std::string label;
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class KeyLabelOfEvent : public testing::TestWithParam<LabelCase> {};

TEST_P(KeyLabelOfEvent, NamesTheKeyByWhatItTypesUnshifted) {
    int argc = 1;
    char name[] = "KeyLabelTests";
    char* argv[] = {name, nullptr};
    // Key events belong to a toolkit application on the display.
    QGuiApplication app(argc, argv);
    test::XClient keys;
    auto keycode = keys.keycode(GetParam().keysym);
    ASSERT_TRUE(keycode);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, GetParam().held, *keycode, GetParam().keysym, 0);
    EXPECT_EQ(KeyLabel::keyCode(event), GetParam().keyCode);
    EXPECT_EQ(KeyLabel::of(event), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyLabelOfEvent,
    testing::Values(LabelCase{"Letter", 'k', {}, 40, "K"},
                    LabelCase{"LetterWithShiftHeld", 'k', Qt::ShiftModifier, 40, "K"},
                    LabelCase{"DigitWithShiftHeld", '1', Qt::ShiftModifier, 18, "1"},
                    LabelCase{"Punctuation", ',', {}, 43, ","},
                    LabelCase{"Return", 0xFF0D, {}, 36, "Return"},
                    LabelCase{"Tab", 0xFF09, {}, 48, "Tab"},
                    LabelCase{"Escape", 0xFF1B, {}, 53, "Esc"},
                    LabelCase{"LeftArrow", 0xFF51, {}, 123, "\u2190"},
                    LabelCase{"F5", 0xFFC2, {}, 96, "F5"},
                    LabelCase{"KeypadEnter", 0xFF8D, {}, 76, "Enter"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppsThatCount, AreTheSuiteAppsThatRunNow) {
    Home home;
    // An app no other test runs, since tests run side by side under the same user and a copy of a
    // suite app beside another of the same app makes one of them quit.
    const std::string halvane = Suite::identifier(Suite::App::halvane, Suite::flavor());
    ProbeApp running(home, home.bundle("Halvane", "Halvane", halvane));
    ProbeApp stranger(home, home.bundle("Stranger", "Stranger", "org.example.stranger"));
    ASSERT_EQ(running.says(), "ready");
    ASSERT_EQ(stranger.says(), "ready");
    auto counting = SuiteKeys::appsThatCount();
    EXPECT_EQ(counting.count(halvane), 1u);
    EXPECT_EQ(counting.count("org.example.stranger"), 0u);

    running.kill();
    EXPECT_EQ(SuiteKeys::appsThatCount().count(halvane), 0u);
}

}  // namespace
}  // namespace ulv
