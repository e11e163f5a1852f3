// The names and help texts the wheel gives assistive technology for its own elements: the wheel,
// each card, each action button, the views and kinds, the filter field and the note shown when
// Accessibility access is missing.
#pragma once

#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Session/FilterField.h"
#include "OrrelanCore/Windows/Mode.h"
#include "OrrelanCore/Windows/Window.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv::Spoken {

// The app's name, then the title unless it is the app's name, then the state's words, joined by
// ", "; the app's place stays even when its name is empty.
std::string card(const Window& window);
inline constexpr std::string_view cardHelp = "Switches to this item.";

std::string_view action(Action action);
// The help of an action button on the card of `window`; none where the button needs none.
std::optional<std::string> actionHelp(Action action, const Window& window);

std::string_view mode(Mode mode);
std::string_view modeHelp(Mode mode);
std::string_view kind(ModeKind kind);
std::string_view kindHelp(ModeKind kind);

std::string_view filter(bool boards);
std::string filterHelp(const FilterField& field);

std::string_view wheel(bool boards);

// "To restore, minimize and close windows, allow access in Quistel's Settings."
const std::string& noAccessibility();
// The note is offered when access is missing, except in the boards view.
bool saysNoAccessibility(bool accessible, Mode mode);

}  // namespace ulv::Spoken
