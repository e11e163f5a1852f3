// How the user is handling the open wheel, apart from what it shows: whether the shortcut's keys
// are still held, whether the wheel stays open once they are let go, where the keyboard is, what
// the keyboard and the pointer select, a pending first click, and which window is being acted on.
#pragma once

#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Motion/ScrollTurns.h"

#include <cstdint>
#include <optional>

namespace ulv {

// Made afresh each time the wheel opens. The keyboard is on the kinds bar when `atKinds()`, on the
// action buttons when `keyAction()` is set, and on the wheel otherwise.
class Interaction {
public:
    // `heldKeys`: the modifier flags of the shortcut held as the wheel opened; none when it
    // opened otherwise.
    explicit Interaction(std::optional<std::uint64_t> heldKeys) : heldKeys_(heldKeys) {}

    std::optional<std::uint64_t> heldKeys() const { return heldKeys_; }
    // The user did something that keeps the wheel open after the keys are let go.
    bool stayed() const { return stayed_; }
    // The filter field has the keyboard.
    bool filterActive() const { return filterActive_; }
    // The button the keyboard selects; none while the keyboard is on the wheel.
    std::optional<Action> keyAction() const { return keyAction_; }
    std::optional<Action> pointedAction() const { return pointedAction_; }
    // The card under the pointer.
    std::optional<int> hovered() const { return hovered_; }
    // The window whose card took the first click of a possible double click.
    std::optional<std::uint32_t> firstClicked() const { return firstClicked_; }
    std::optional<std::uint32_t> closing() const { return closing_; }
    std::optional<std::uint32_t> acting() const { return acting_; }
    const ScrollTurns& scroll() const { return scroll_; }
    bool atKinds() const { return atKinds_; }

    void setPointedAction(std::optional<Action> action) { pointedAction_ = action; }
    void setHovered(std::optional<int> card) { hovered_ = card; }
    void setScroll(const ScrollTurns& scroll) { scroll_ = scroll; }

    // A close or an act is under way.
    bool isBusy() const { return closing_ || acting_; }
    bool isBusy(std::uint32_t window) const { return closing_ == window || acting_ == window; }

    void letGoOfKeys() { heldKeys_.reset(); }
    // The user clicked the filter field or typed: the field takes the keyboard.
    void clickedField();
    void typed() { clickedField(); }
    void wentToButtons() { stayed_ = true; }
    void choseMode() { stayed_ = true; }
    void acted() { stayed_ = true; }

    // Selects a button from the keyboard; true when the filter field thereby lost the keyboard.
    bool setKey(std::optional<Action> action);
    // Selects a button and changes nothing else.
    void keyStays(std::optional<Action> action) { keyAction_ = action; }
    void backAtWheel();
    void wentToKinds();
    void leftKinds() { atKinds_ = false; }
    // After the cards are rebuilt nothing stays selected.
    void sceneRemade();

    void beganClosing(std::uint32_t window) { closing_ = window; }
    void endedClosing() { closing_.reset(); }
    void beganActing(std::uint32_t window) { acting_ = window; }
    void endedActing() { acting_.reset(); }

    void firstClick(std::uint32_t window) { firstClicked_ = window; }
    // The window a double click (count 2 or more) completes; none for a single click. Either way
    // the pending first click is forgotten.
    std::optional<std::uint32_t> clicked(int count);

    friend bool operator==(const Interaction&, const Interaction&) = default;

private:
    std::optional<std::uint64_t> heldKeys_;
    bool stayed_ = false;
    bool filterActive_ = false;
    std::optional<Action> keyAction_;
    std::optional<Action> pointedAction_;
    std::optional<int> hovered_;
    std::optional<std::uint32_t> firstClicked_;
    std::optional<std::uint32_t> closing_;
    std::optional<std::uint32_t> acting_;
    ScrollTurns scroll_;
    bool atKinds_ = false;
};

}  // namespace ulv
