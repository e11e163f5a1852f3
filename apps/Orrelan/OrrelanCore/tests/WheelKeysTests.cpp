// What each key press means while the wheel is open.
#include "OrrelanCore/Keys/WheelKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

using Sight = BoardsNotice::Sight;
using K = WheelKey;
using WheelKeys::Pressed;

Pressed keyed(std::uint16_t code, bool shift = false, bool repeat = false) {
    Pressed p;
    p.keyCode = code;
    p.shift = shift;
    p.isRepeat = repeat;
    return p;
}

Pressed typed(std::string letters, bool control = false, bool repeat = false) {
    Pressed p;
    p.keyCode = 0;
    p.letters = std::move(letters);
    p.control = control;
    p.isRepeat = repeat;
    return p;
}

Pressed commanded(std::string letters, bool repeat = false) {
    Pressed p = typed(std::move(letters), false, repeat);
    p.keyCode = 18;
    p.command = true;
    return p;
}

TEST(WheelKeys, KeyCodesAreTheSuites) {
    EXPECT_EQ(WheelKeys::tab, 48);
    EXPECT_EQ(WheelKeys::right, 124);
    EXPECT_EQ(WheelKeys::left, 123);
    EXPECT_EQ(WheelKeys::down, 125);
    EXPECT_EQ(WheelKeys::up, 126);
    EXPECT_EQ(WheelKeys::returnKey, 36);
    EXPECT_EQ(WheelKeys::enter, 76);
    EXPECT_EQ(WheelKeys::escape, 53);
    EXPECT_EQ(WheelKeys::deleteKey, 51);
}

TEST(WheelKeys, NamedKeysByWhereTheKeyboardIs) {
    struct Row {
        const char* name;
        Pressed pressed;
        WheelKey onWheel, atButtons, atKinds, atBoth;
    };
    const Row table[] = {
        {"Return", keyed(36), K::press(), K::press(), K::press(), K::press()},
        {"Enter", keyed(76), K::press(), K::press(), K::press(), K::press()},
        {"Tab", keyed(48), K::turn(1), K::turn(1), K::turn(1), K::turn(1)},
        {"Shift-Tab", keyed(48, true), K::turn(-1), K::turn(-1), K::turn(-1), K::turn(-1)},
        {"Delete", keyed(51), K::deleteLetter(), K::deleteLetter(), K::deleteLetter(), K::deleteLetter()},
        {"Escape", keyed(53), K::escape(), K::escape(), K::escape(), K::escape()},
        {"Left", keyed(123), K::turn(-1), K::alongButtons(-1), K::kind(ModeKind::windows), K::kind(ModeKind::windows)},
        {"Right", keyed(124), K::turn(1), K::alongButtons(1), K::kind(ModeKind::boards), K::kind(ModeKind::boards)},
        {"Down", keyed(125), K::toButtons(), K::toButtons(), K::toWheel(), K::toWheel()},
        {"Up", keyed(126), K::toKinds(), K::toWheel(), K::nothing(), K::toWheel()},
        {"Shift-Right", keyed(124, true), K::turn(1), K::alongButtons(1), K::kind(ModeKind::boards),
         K::kind(ModeKind::boards)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WheelKeys::key(row.pressed, false, false, true), row.onWheel);
        EXPECT_EQ(WheelKeys::key(row.pressed, true, false, true), row.atButtons);
        EXPECT_EQ(WheelKeys::key(row.pressed, false, true, true), row.atKinds);
        EXPECT_EQ(WheelKeys::key(row.pressed, true, true, true), row.atBoth);
    }
    EXPECT_EQ(WheelKeys::key(keyed(126), false, false, false), K::nothing());  // kinds bar hidden
    Pressed letteredReturn = keyed(36);
    letteredReturn.letters = "\r";
    EXPECT_EQ(WheelKeys::key(letteredReturn, false), K::press());  // named keys ignore their letters
}

TEST(WheelKeys, RepeatsCountOnlyForTurningAndDeleting) {
    struct Row {
        const char* name;
        Pressed pressed;
        WheelKey key;
    };
    const Row table[] = {
        {"Tab", keyed(48, false, true), K::turn(1)},
        {"Shift-Tab", keyed(48, true, true), K::turn(-1)},
        {"Right", keyed(124, false, true), K::turn(1)},
        {"Left", keyed(123, false, true), K::turn(-1)},
        {"Delete", keyed(51, false, true), K::deleteLetter()},
        {"Down", keyed(125, false, true), K::nothing()},
        {"Up", keyed(126, false, true), K::nothing()},
        {"Return", keyed(36, false, true), K::nothing()},
        {"Escape", keyed(53, false, true), K::nothing()},
        {"a letter", typed("a", false, true), K::nothing()},
        {"Command-1", commanded("1", true), K::nothing()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WheelKeys::key(row.pressed, false, false, true, WindowState::onScreen()), row.key);
    }
}

TEST(WheelKeys, CommandKeys) {
    struct Row {
        const char* name;
        Pressed pressed;
        std::optional<WindowState> state;
        bool shading;
        WheelKey key;
    };
    Pressed shiftedQ = commanded("q");
    shiftedQ.shift = true;
    shiftedQ.control = true;
    const Row table[] = {
        {"1", commanded("1"), std::nullopt, false, K::mode(Mode::all)},
        {"2", commanded("2"), WindowState::onScreen(), false, K::mode(Mode::desktop)},
        {"3", commanded("3"), std::nullopt, false, K::mode(Mode::dock)},
        {"4", commanded("4"), std::nullopt, false, K::mode(Mode::boards)},
        {"Q without a front window", commanded("q"), std::nullopt, false, K::quitApp()},
        {"Q with Shift and Control", shiftedQ, WindowState::onScreen(), false, K::quitApp()},
        {"R without a front window", commanded("r"), std::nullopt, false, K::refused()},
        {"R on a rolled-up board", commanded("r"), WindowState::board(Sight::rolledUp), false, K::action(Action::unshade)},
        {"R on a board", commanded("r"), WindowState::board(Sight::shown), false, K::action(Action::shade)},
        {"R on screen with rolling up", commanded("r"), WindowState::onScreen(), true, K::action(Action::shade)},
        {"M in the Dock", commanded("m"), WindowState::inDock(), false, K::action(Action::restore)},
        {"M on screen", commanded("m"), WindowState::onScreen(), false, K::action(Action::minimize)},
        {"W on a board", commanded("w"), WindowState::board(Sight::shown), false, K::action(Action::close)},
        {"5", commanded("5"), WindowState::onScreen(), false, K::refused()},
        {"x", commanded("x"), WindowState::onScreen(), false, K::refused()},
        {"Tab with Command", [] { Pressed p = keyed(48); p.command = true; return p; }(), WindowState::onScreen(), false,
         K::refused()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WheelKeys::key(row.pressed, false, false, false, row.state, row.shading), row.key);
    }
}

TEST(WheelKeys, TypingIntoTheFilter) {
    struct Row {
        const char* name;
        Pressed pressed;
        WheelKey key;
    };
    const Row table[] = {
        {"letter", typed("a"), K::type("a")},
        {"digit", typed("7"), K::type("7")},
        {"space", typed(" "), K::type(" ")},
        {"accented letter", typed("\u00E9"), K::type("\u00E9")},
        {"decomposed accented letter", typed("e\u0301"), K::type("e\u0301")},
        {"another script", typed("\u0416"), K::type("\u0416")},
        {"comma", typed(","), K::nothing()},
        {"emoji", typed("\U0001F600"), K::nothing()},
        {"Control-a", typed("a", true), K::nothing()},
        {"two characters", typed("ab"), K::nothing()},
        {"no characters", typed(""), K::nothing()},
        {"tab character", typed("\t"), K::nothing()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WheelKeys::key(row.pressed, false), row.key);
        EXPECT_EQ(WheelKeys::key(row.pressed, true, false, false, WindowState::onScreen()), row.key);
    }
}

}  // namespace
}  // namespace ulv
