// How the user handles the open wheel: the interaction record, the label's entrance, what a press
// of the shortcut does while permissions are missing, release-to-switch and the drag hold.
#include "OrrelanCore/Interaction/DragHold.h"
#include "OrrelanCore/Interaction/Interaction.h"
#include "OrrelanCore/Interaction/LabelEntrance.h"
#include "OrrelanCore/Interaction/OnRelease.h"
#include "OrrelanCore/Interaction/Opening.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ulv {
namespace {

TEST(Interaction, StartsWithNothingSelected) {
    const Interaction i(0x80000);
    EXPECT_EQ(i.heldKeys(), 0x80000u);
    EXPECT_FALSE(i.stayed());
    EXPECT_FALSE(i.filterActive());
    EXPECT_EQ(i.keyAction(), std::nullopt);
    EXPECT_EQ(i.pointedAction(), std::nullopt);
    EXPECT_EQ(i.hovered(), std::nullopt);
    EXPECT_EQ(i.firstClicked(), std::nullopt);
    EXPECT_EQ(i.scroll(), ScrollTurns());
    EXPECT_FALSE(i.atKinds());
    EXPECT_FALSE(i.isBusy());
    for (std::uint32_t w : {0u, 1u, 42u}) EXPECT_FALSE(i.isBusy(w));
    EXPECT_EQ(Interaction(std::nullopt).heldKeys(), std::nullopt);
}

TEST(Interaction, WhatEachGestureDoesToTheRecord) {
    using Gesture = std::function<void(Interaction&)>;
    struct Expect {
        bool stayed, filterActive, atKinds;
        std::optional<Action> keyAction;
    };
    struct Row {
        const char* name;
        Gesture gesture;
        Expect after;
    };
    // Each gesture starts from a record whose keyboard is on the Close button.
    auto onButton = [](Interaction& i) { i.keyStays(Action::close); };
    const Row table[] = {
        {"clicked the field", [](Interaction& i) { i.clickedField(); }, {true, true, false, std::nullopt}},
        {"typed", [](Interaction& i) { i.typed(); }, {true, true, false, std::nullopt}},
        {"went to the buttons", [](Interaction& i) { i.wentToButtons(); }, {true, false, false, Action::close}},
        {"chose a view", [](Interaction& i) { i.choseMode(); }, {true, false, false, Action::close}},
        {"acted", [](Interaction& i) { i.acted(); }, {true, false, false, Action::close}},
        {"back at the wheel", [](Interaction& i) { i.backAtWheel(); }, {false, false, false, std::nullopt}},
        {"went to the kinds", [](Interaction& i) { i.wentToKinds(); }, {true, false, true, std::nullopt}},
        {"scene remade", [](Interaction& i) { i.sceneRemade(); }, {false, false, false, std::nullopt}},
        {"key stays", [](Interaction& i) { i.keyStays(Action::focus); }, {false, false, false, Action::focus}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Interaction i(1);
        onButton(i);
        row.gesture(i);
        EXPECT_EQ(i.stayed(), row.after.stayed);
        EXPECT_EQ(i.filterActive(), row.after.filterActive);
        EXPECT_EQ(i.atKinds(), row.after.atKinds);
        EXPECT_EQ(i.keyAction(), row.after.keyAction);
        EXPECT_EQ(i.heldKeys(), 1u);
    }

    Interaction kinds(1);
    kinds.clickedField();
    kinds.wentToKinds();
    EXPECT_FALSE(kinds.filterActive());  // the kinds bar takes the keyboard from the field
    kinds.leftKinds();
    EXPECT_FALSE(kinds.atKinds());

    Interaction remade(1);
    remade.setHovered(3);
    remade.setPointedAction(Action::minimize);
    remade.wentToKinds();
    remade.sceneRemade();
    EXPECT_EQ(remade.hovered(), std::nullopt);
    EXPECT_EQ(remade.pointedAction(), std::nullopt);
    EXPECT_FALSE(remade.atKinds());
    EXPECT_TRUE(remade.stayed());

    Interaction released(1);
    released.letGoOfKeys();
    EXPECT_EQ(released.heldKeys(), std::nullopt);
}

TEST(Interaction, SettingTheKeyTakesTheKeyboardFromTheField) {
    Interaction i(std::nullopt);
    i.clickedField();
    EXPECT_FALSE(i.setKey(std::nullopt));
    EXPECT_TRUE(i.filterActive());
    EXPECT_TRUE(i.setKey(Action::focus));
    EXPECT_FALSE(i.filterActive());
    EXPECT_EQ(i.keyAction(), Action::focus);
    EXPECT_FALSE(i.setKey(Action::close));
    EXPECT_EQ(i.keyAction(), Action::close);

    Interaction kinds(std::nullopt);
    kinds.wentToKinds();
    EXPECT_FALSE(kinds.setKey(Action::minimize));
    EXPECT_FALSE(kinds.atKinds());
    kinds.wentToKinds();
    EXPECT_FALSE(kinds.setKey(std::nullopt));
    EXPECT_TRUE(kinds.atKinds());  // no button: the keyboard stays where it is
}

TEST(Interaction, DoubleClickAndBusyWindows) {
    Interaction i(std::nullopt);
    i.firstClick(7);
    EXPECT_EQ(i.clicked(2), 7u);
    EXPECT_EQ(i.clicked(2), std::nullopt);
    i.firstClick(8);
    EXPECT_EQ(i.clicked(1), std::nullopt);
    EXPECT_EQ(i.firstClicked(), std::nullopt);
    EXPECT_EQ(i.clicked(3), std::nullopt);
    i.firstClick(9);
    EXPECT_EQ(i.clicked(3), 9u);

    i.beganClosing(4);
    EXPECT_TRUE(i.isBusy());
    EXPECT_TRUE(i.isBusy(4));
    EXPECT_FALSE(i.isBusy(5));
    i.beganActing(5);
    EXPECT_TRUE(i.isBusy(5));
    i.endedClosing();
    EXPECT_FALSE(i.isBusy(4));
    EXPECT_TRUE(i.isBusy());
    i.endedActing();
    EXPECT_FALSE(i.isBusy());
}

TEST(LabelEntrance, NewLabelWaitsForTheWheelToRest) {
    using Words = LabelEntrance::Words;
    LabelEntrance label;
    EXPECT_FALSE(label.arrives(true, false));
    EXPECT_TRUE(label.changes(Words{1, "(Minimized)"}, false));
    EXPECT_FALSE(label.arrives(true, true));   // still stepping
    EXPECT_FALSE(label.arrives(false, false)); // not at rest
    EXPECT_TRUE(label.arrives(true, false));
    EXPECT_FALSE(label.arrives(true, false));  // once only

    EXPECT_FALSE(label.changes(Words{1, "(Minimized)"}, false));  // the same words at rest
    EXPECT_FALSE(label.isWaiting());
    EXPECT_TRUE(label.changes(Words{1, "(Minimized)"}, true));    // moving: always a new entrance
    EXPECT_TRUE(label.isWaiting());
    EXPECT_TRUE(label.changes(Words{1, std::nullopt}, false));
    EXPECT_FALSE(label.changes(Words{1, std::nullopt}, false));
    EXPECT_TRUE(label.changes(Words{2, std::nullopt}, false));
    EXPECT_EQ(label.shown(), (Words{2, std::nullopt}));

    label.forget();
    EXPECT_EQ(label.shown(), std::nullopt);
    EXPECT_FALSE(label.isWaiting());
    EXPECT_TRUE(label.changes(Words{2, std::nullopt}, false));
    EXPECT_DOUBLE_EQ(LabelEntrance::near, 0.012);
}

TEST(Opening, EachQuestionIsPutOnce) {
    using Step = Opening::Step;
    struct Press {
        bool open, standIn, line, control, picture;
        Step step;
    };
    struct Row {
        const char* name;
        std::vector<Press> presses;
    };
    const Row table[] = {
        {"open wheel turns whatever is missing",
         {{true, false, true, false, false, Step::turn}, {true, true, false, false, false, Step::turn}}},
        {"made-up windows open at once", {{false, true, true, false, false, Step::open}}},
        {"request panel showing", {{false, false, true, false, false, Step::bringLineForward}}},
        {"no access, no pictures",
         {{false, false, false, false, false, Step::askToControlWindows},
          {false, false, false, false, false, Step::askForPictures},
          {false, false, false, false, false, Step::open},
          {false, false, false, false, false, Step::open}}},
        {"no access, pictures allowed",
         {{false, false, false, false, true, Step::askToControlWindows}, {false, false, false, false, true, Step::open}}},
        {"access, no pictures",
         {{false, false, false, true, false, Step::askForPictures}, {false, false, false, true, false, Step::open}}},
        {"everything granted", {{false, false, false, true, true, Step::open}}},
        {"the panel goes before the questions",
         {{false, false, true, false, false, Step::bringLineForward},
          {false, false, false, false, false, Step::askToControlWindows}}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Opening opening;
        for (const auto& p : row.presses) EXPECT_EQ(opening.step(p.open, p.standIn, p.line, p.control, p.picture), p.step);
    }
    Opening asked;
    asked.step(false, false, false, false, false);
    EXPECT_TRUE(asked.askedToControlWindows());
    EXPECT_FALSE(asked.askedForPictures());
}

TEST(OnRelease, SwitchesOnlyWhenHeldAndNotMadeToStay) {
    EXPECT_TRUE(OnRelease::focuses(true, true, false));
    EXPECT_FALSE(OnRelease::focuses(false, true, false));
    EXPECT_FALSE(OnRelease::focuses(true, false, false));
    EXPECT_FALSE(OnRelease::focuses(true, true, true));

    // Every gesture that makes the wheel stay stops release-to-switch.
    const std::function<void(Interaction&)> staying[] = {
        [](Interaction& i) { i.typed(); },         [](Interaction& i) { i.clickedField(); },
        [](Interaction& i) { i.wentToButtons(); }, [](Interaction& i) { i.wentToKinds(); },
        [](Interaction& i) { i.choseMode(); },     [](Interaction& i) { i.acted(); },
    };
    for (const auto& gesture : staying) {
        Interaction i(1);
        gesture(i);
        EXPECT_FALSE(OnRelease::focuses(true, true, i.stayed()));
    }
}

TEST(DragHold, DeadZoneAndStillness) {
    EXPECT_FALSE(DragHold::isPastDeadZone({0, 0}, {5.9, 0}));
    EXPECT_TRUE(DragHold::isPastDeadZone({0, 0}, {6, 0}));
    EXPECT_TRUE(DragHold::isPastDeadZone({10, 10}, {4, 10}));
    EXPECT_FALSE(DragHold::isPastDeadZone({0, 0}, {4, 4}));  // the straight distance, not the sum

    struct Row {
        const char* name;
        int card;
        std::optional<int> was;
        std::optional<Point> anchor;
        Point now;
        bool again;
    };
    const Row table[] = {
        {"no card before", 2, std::nullopt, Point{0, 0}, {0, 0}, true},
        {"another card", 2, 3, Point{0, 0}, {0, 0}, true},
        {"no anchor", 2, 2, std::nullopt, {0, 0}, true},
        {"still near the anchor", 2, 2, Point{0, 0}, {11.9, 0}, false},
        {"wandered off", 2, 2, Point{0, 0}, {0, 12}, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DragHold::beginsAgain(row.card, row.was, row.anchor, row.now), row.again);
    }
    EXPECT_DOUBLE_EQ(DragHold::seconds, 0.9);
}

}  // namespace
}  // namespace ulv
