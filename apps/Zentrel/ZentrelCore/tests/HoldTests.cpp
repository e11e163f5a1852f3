// The hold: which events start, finish and abandon a box, and the log sentence of every refusal.
#include "ZentrelCore/Hold/Hold.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace ulv::zentrel {

void PrintTo(const Hold::Action& action, std::ostream* os) {
    *os << "action " << static_cast<int>(action.kind);
    if (action.kind == Hold::Action::Kind::log) *os << " \"" << action.text << "\"";
}

namespace {

using Kind = Hold::Action::Kind;
using Actions = std::vector<Hold::Action>;
using Event = Hold::Event;

const Keys trigger = Keys::control | Keys::option | Keys::command;
const Keys withShift = trigger | Keys::shift;
const Keys nothingHeld;

Hold::Action log(const std::string& text) { return Hold::Action::log(text); }
Actions acts(std::initializer_list<Hold::Action> list) { return Actions(list); }

Hold::Facts facts() { return Hold::Facts{.trigger = trigger}; }

// A hold that has run the events, with the default facts.
Hold after(std::initializer_list<Event> events, const Hold::Facts& with = facts()) {
    Hold hold;
    for (const auto& event : events) hold.handle(event, with);
    return hold;
}

const Event press = Event::keysHeld(trigger);
const Event letGo = Event::keysHeld(nothingHeld);
const Event delayOver = Event::delayOver(trigger);

TEST(Hold, EventsFromEachStateGiveTheirActionsAndLogLines) {
    struct Row {
        const char* name;
        std::vector<Event> before;
        Hold::Facts facts;
        Event event;
        Actions actions;
    };
    Hold::Facts off = facts();
    off.enabled = false;
    Hold::Facts noHold = facts();
    noHold.holds = false;
    Hold::Facts busy = facts();
    busy.mouseButtonDown = true;
    busy.launcherOpen = true;
    Hold::Facts button = facts();
    button.mouseButtonDown = true;
    const Row table[] = {
        {"a fresh press waits", {}, facts(), press,
         acts({{Kind::noteAnchor}, {Kind::watchKeys}, {Kind::startDelay}})},
        {"the same keys again", {press}, facts(), press, {}},
        {"letting go while waiting", {press}, facts(), letGo, acts({{Kind::cancelDelay}, {Kind::stopWatchingKeys}})},
        {"letting go with the veil up", {press, delayOver}, facts(), letGo,
         acts({{Kind::stopWatchingKeys}, {Kind::finishBox}})},
        {"Shift while waiting", {press}, facts(), Event::keysHeld(withShift),
         acts({{Kind::cancelDelay}, {Kind::stopWatchingKeys}, log("no box: another modifier key was pressed before the veil")})},
        {"Shift with the veil up", {press, delayOver}, facts(), Event::keysHeld(withShift),
         acts({{Kind::stopWatchingKeys}, {Kind::hideVeil}, log("box abandoned: another modifier key was pressed")})},
        {"letting go of Shift after it", {press, Event::keysHeld(withShift)}, facts(), press,
         acts({log("no box: the keys were reached by letting go of another key")})},
        {"switched off", {}, off, press, acts({log("no box: Brellide is switched off")})},
        {"the shortcut is in use", {}, noHold, press, {}},
        {"a mouse button and the launcher", {}, busy, press, acts({log("no box: the launcher is open")})},
        {"a mouse button", {}, button, press, acts({log("no box: a mouse button is down")})},
        {"the delay over", {press}, facts(), delayOver, acts({{Kind::showVeil}})},
        {"the delay over with other keys", {press}, facts(), Event::delayOver(Keys::control),
         acts({log("no box: the keys were let go, with no event to say so")})},
        {"the delay over, not waiting", {}, facts(), Event::delayOver(Keys::control), {}},
        {"the delay over: a button before the launcher", {press}, busy, delayOver,
         acts({log("no box: a mouse button is down")})},
        {"Esc with the veil up", {press, delayOver}, facts(), Event::ordinaryKey(53),
         acts({{Kind::stopWatchingKeys}, {Kind::hideVeil}, log("box abandoned by Esc")})},
        {"another key with the veil up", {press, delayOver}, facts(), Event::ordinaryKey(0),
         acts({{Kind::stopWatchingKeys}, {Kind::hideVeil}, log("box abandoned: a key was pressed with the trigger keys held")})},
        {"a key while waiting", {press}, facts(), Event::ordinaryKey(0),
         acts({{Kind::cancelDelay}, {Kind::stopWatchingKeys},
               log("no box: a key was pressed with the trigger keys held, before the veil")})},
        {"a click on the veil", {press, delayOver}, facts(), Event::veilLost(Hold::VeilLoss::click),
         acts({{Kind::stopWatchingKeys}, log("box abandoned by a click")})},
        {"a click with no veil", {}, facts(), Event::veilLost(Hold::VeilLoss::click), acts({log("box abandoned by a click")})},
        {"the displays changed", {press, delayOver}, facts(), Event::veilLost(Hold::VeilLoss::displays),
         acts({{Kind::stopWatchingKeys}, log("box abandoned: the displays changed")})},
        {"recording begins with the veil up", {press, delayOver}, facts(), Event::keysStoodDown(true),
         acts({{Kind::stopWatchingKeys}, {Kind::hideVeil}, log("box abandoned: keys are being recorded")})},
        {"recording begins twice", {Event::keysStoodDown(true)}, facts(), Event::keysStoodDown(true), {}},
        {"recording begins while idle", {}, facts(), Event::keysStoodDown(true), {}},
        {"keys while recording", {Event::keysStoodDown(true)}, facts(), press, {}},
        {"the shortcut while recording", {Event::keysStoodDown(true)}, facts(), Event::shortcut(trigger), {}},
        {"the shortcut with the veil up", {press, delayOver}, facts(), Event::shortcut(trigger), {}},
        {"the shortcut while waiting", {press}, facts(), Event::shortcut(trigger),
         acts({{Kind::cancelDelay}, {Kind::noteAnchor}, {Kind::showVeil}})},
        {"the shortcut switched off", {}, off, Event::shortcut(trigger), acts({log("no box: Brellide is switched off")})},
        {"the shortcut: the launcher before a button", {}, busy, Event::shortcut(trigger),
         acts({log("no box: the launcher is open")})},
        {"the shortcut ignores the holds fact", {}, noHold, Event::shortcut(Keys::control | Keys::shift),
         acts({{Kind::noteAnchor}, {Kind::watchKeys}, {Kind::showVeil}})},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Hold hold;
        for (const auto& event : row.before) hold.handle(event, facts());
        EXPECT_EQ(hold.handle(row.event, row.facts), row.actions);
    }
}

TEST(Hold, AnAbandonedBoxWaitsForATriggerKeyToBeLetGo) {
    Hold hold = after({press, delayOver});
    hold.handle(Event::ordinaryKey(53), facts());
    EXPECT_TRUE(hold.standingDown());
    EXPECT_EQ(hold.handle(press, facts()), Actions{});
    EXPECT_EQ(hold.handle(Event::keysHeld(withShift), facts()), Actions{});
    EXPECT_EQ(hold.handle(press, facts()), acts({log("no box: the keys were reached by letting go of another key")}));
    EXPECT_TRUE(hold.standingDown());
    EXPECT_EQ(hold.handle(Event::keysHeld(Keys::control | Keys::option), facts()), Actions{});
    EXPECT_FALSE(hold.standingDown());
    EXPECT_EQ(hold.handle(press, facts()), acts({{Kind::noteAnchor}, {Kind::watchKeys}, {Kind::startDelay}}));
}

TEST(Hold, StandingDownRefusesATriggerReachedByPressing) {
    // The trigger grew in the settings while the keys of an abandoned box stayed held.
    Hold hold = after({press, Event::veilLost(Hold::VeilLoss::click)});
    Hold::Facts grown = facts();
    grown.trigger = withShift;
    EXPECT_EQ(hold.handle(Event::keysHeld(withShift), grown), acts({log("no box: it was abandoned, until the keys are let go")}));
}

TEST(Hold, AQuickTapLeavesNoLogLine) {
    Hold hold;
    const Actions pressed = hold.handle(press, facts());
    const Actions released = hold.handle(letGo, facts());
    for (const auto& action : pressed) EXPECT_NE(action.kind, Kind::log);
    EXPECT_EQ(released, acts({{Kind::cancelDelay}, {Kind::stopWatchingKeys}}));
    EXPECT_EQ(hold, Hold{});
}

TEST(Hold, AShortcutBoxEndsWithItsOwnModifiers) {
    const Keys shortcutKeys = Keys::control | Keys::shift;
    Hold hold = after({Event::shortcut(shortcutKeys)});
    EXPECT_EQ(hold.byShortcut(), shortcutKeys);
    EXPECT_EQ(hold.target(facts()), shortcutKeys);
    // Its own modifiers held are no new press; another modifier abandons it without standing down.
    EXPECT_EQ(hold.handle(Event::keysHeld(shortcutKeys), facts()), Actions{});
    Hold abandoned = hold;
    EXPECT_EQ(abandoned.handle(Event::keysHeld(shortcutKeys | Keys::command), facts()),
              acts({{Kind::stopWatchingKeys}, {Kind::hideVeil}, log("box abandoned: another modifier key was pressed")}));
    EXPECT_FALSE(abandoned.standingDown());
    // Letting go of one of them finishes the box.
    EXPECT_EQ(hold.handle(Event::keysHeld(Keys::control), facts()), acts({{Kind::stopWatchingKeys}, {Kind::finishBox}}));
    EXPECT_EQ(hold.byShortcut(), std::nullopt);
}

TEST(Hold, AShortcutBoxStartsWhileStandingDown) {
    Hold hold = after({press, Event::keysHeld(withShift)});
    ASSERT_TRUE(hold.standingDown());
    EXPECT_EQ(hold.handle(Event::shortcut(trigger), facts()), acts({{Kind::noteAnchor}, {Kind::watchKeys}, {Kind::showVeil}}));
    EXPECT_FALSE(hold.standingDown());
}

TEST(Hold, ABoxMayStartAgainOnceRecordingIsOver) {
    Hold hold = after({Event::keysStoodDown(true)});
    EXPECT_EQ(hold.handle(Event::keysStoodDown(false), facts()), Actions{});
    EXPECT_EQ(hold.handle(press, facts()), acts({{Kind::noteAnchor}, {Kind::watchKeys}, {Kind::startDelay}}));
}

TEST(Hold, ARefusedDelayLeavesTheKeysWatchedUntilATriggerKeyIsLetGo) {
    Hold::Facts button = facts();
    button.mouseButtonDown = true;
    Hold hold = after({press});
    EXPECT_EQ(hold.handle(delayOver, button), acts({log("no box: a mouse button is down")}));
    EXPECT_TRUE(hold.watchingKeys());
    EXPECT_FALSE(hold.waiting());
    EXPECT_EQ(hold.handle(letGo, facts()), acts({{Kind::stopWatchingKeys}}));
}

TEST(KeyChange, HowTheKeysHeldStandToTheTrigger) {
    struct Row {
        Keys before, now, trigger;
        KeyChange change;
    };
    const Keys controlOption = Keys::control | Keys::option;
    const Row table[] = {
        {withShift, trigger, trigger, KeyChange::arrived},
        {Keys::control, controlOption, controlOption, KeyChange::pressed},
        {nothingHeld, trigger, trigger, KeyChange::pressed},
        {trigger, trigger, trigger, KeyChange::held},
        {trigger, withShift, trigger, KeyChange::exceeded},
        {trigger, Keys::control | Keys::shift, trigger, KeyChange::notHeld},
        {trigger, nothingHeld, trigger, KeyChange::notHeld},
        {Keys::shift, controlOption, controlOption, KeyChange::arrived},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.before.rawValue() << " -> " << row.now.rawValue());
        EXPECT_EQ(keyChangeOf(row.before, row.now, row.trigger), row.change);
    }
}

TEST(Keys, SymbolsNamesAndTheVoiceOverNote) {
    const Keys controlCommand = Keys::control | Keys::command;
    EXPECT_EQ(controlCommand.symbols(), "Super+Ctrl");
    EXPECT_EQ(controlCommand.names(), "Super + Ctrl");
    EXPECT_EQ(trigger.symbols(), "Super+Ctrl+Alt");
    EXPECT_EQ(Keys().symbols(), "");
    EXPECT_EQ(Keys().names(), "");
    EXPECT_EQ(trigger.voiceOverNote(true),
              "VoiceOver uses Control and Option together. If VoiceOver is on, choose keys without that pair.");
    EXPECT_EQ(trigger.voiceOverNote(false), std::nullopt);
    EXPECT_EQ(controlCommand.voiceOverNote(true), std::nullopt);
}

TEST(Keys, SuiteModifiersConvertThroughTheTable) {
    EXPECT_EQ(Keys::fromSuiteModifiers(31), Keys::control | Keys::option | Keys::shift | Keys::command);
    EXPECT_EQ(Keys::fromSuiteModifiers(16), Keys());
    EXPECT_EQ(Keys::fromSuiteModifiers(2 | 8), Keys::option | Keys::command);
    EXPECT_EQ((Keys::shift | Keys::command).suiteModifiers(), 12);
    for (std::int64_t bits = 0; bits < 16; ++bits) EXPECT_EQ(Keys::fromSuiteModifiers(bits).suiteModifiers(), bits);
}

}  // namespace
}  // namespace ulv::zentrel
