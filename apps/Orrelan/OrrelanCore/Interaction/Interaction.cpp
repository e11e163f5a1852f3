// Where the keyboard goes as the user types, clicks and moves along the bars.
#include "OrrelanCore/Interaction/Interaction.h"

namespace ulv {

void Interaction::clickedField() {
    stayed_ = true;
    filterActive_ = true;
    keyAction_.reset();
    atKinds_ = false;
}

bool Interaction::setKey(std::optional<Action> action) {
    keyAction_ = action;
    if (!action) return false;
    atKinds_ = false;
    if (!filterActive_) return false;
    filterActive_ = false;
    return true;
}

void Interaction::backAtWheel() {
    keyAction_.reset();
    atKinds_ = false;
}

void Interaction::wentToKinds() {
    atKinds_ = true;
    keyAction_.reset();
    stayed_ = true;
    filterActive_ = false;
}

void Interaction::sceneRemade() {
    hovered_.reset();
    keyAction_.reset();
    pointedAction_.reset();
    atKinds_ = false;
}

std::optional<std::uint32_t> Interaction::clicked(int count) {
    auto window = firstClicked_;
    firstClicked_.reset();
    if (count >= 2) return window;
    return std::nullopt;
}

}  // namespace ulv
