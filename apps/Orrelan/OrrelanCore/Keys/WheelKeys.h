// What each key press means while the wheel is open and owns the keyboard.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"
#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Windows/Mode.h"
#include "OrrelanCore/Windows/WindowState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ulv {

// One command of the wheel's keyboard.
class WheelKey {
public:
    enum class Case {
        turn,          // turn the wheel by `cards()`
        alongButtons,  // move along the action buttons by `places()`
        kind,          // choose a kind on the kinds bar
        type,          // add `letters()` to the filter
        mode,          // switch to a view
        action,        // do an act on the front window
        toButtons,     // keyboard to the action buttons
        toWheel,       // keyboard back to the wheel
        toKinds,       // keyboard up to the kinds bar
        press,         // do what is selected
        escape,        // the session clears its filter, else the wheel closes
        deleteLetter,  // remove the last letter of the filter
        quitApp,       // quit the front window's application
        refused,       // a Command key the wheel cannot honour: logged, and a beep
        nothing,       // ignore the press
    };

    static WheelKey turn(int cards) { return WheelKey(Case::turn, cards); }
    static WheelKey alongButtons(int places) { return WheelKey(Case::alongButtons, places); }
    static WheelKey kind(ModeKind kind);
    static WheelKey type(std::string letters);
    static WheelKey mode(Mode mode);
    static WheelKey action(Action action);
    static WheelKey toButtons() { return WheelKey(Case::toButtons); }
    static WheelKey toWheel() { return WheelKey(Case::toWheel); }
    static WheelKey toKinds() { return WheelKey(Case::toKinds); }
    static WheelKey press() { return WheelKey(Case::press); }
    static WheelKey escape() { return WheelKey(Case::escape); }
    static WheelKey deleteLetter() { return WheelKey(Case::deleteLetter); }
    static WheelKey quitApp() { return WheelKey(Case::quitApp); }
    static WheelKey refused() { return WheelKey(Case::refused); }
    static WheelKey nothing() { return WheelKey(Case::nothing); }

    Case which() const { return case_; }
    // The cards of a turn or the places along the buttons; 0 for other commands.
    int by() const { return by_; }
    // The payloads of `kind`, `type`, `mode` and `action`; none for other commands.
    std::optional<ModeKind> modeKind() const { return modeKind_; }
    const std::string& letters() const { return letters_; }
    std::optional<Mode> view() const { return mode_; }
    std::optional<Action> act() const { return action_; }

    friend bool operator==(const WheelKey&, const WheelKey&) = default;

private:
    explicit WheelKey(Case c, int by = 0) : case_(c), by_(by) {}

    Case case_;
    int by_ = 0;
    std::optional<ModeKind> modeKind_;
    std::string letters_;
    std::optional<Mode> mode_;
    std::optional<Action> action_;
};

namespace WheelKeys {

// The suite's key codes of the keys the wheel names.
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t right = 124;
inline constexpr std::uint16_t left = 123;
inline constexpr std::uint16_t down = 125;
inline constexpr std::uint16_t up = 126;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t enter = 76;
inline constexpr std::uint16_t escape = static_cast<std::uint16_t>(SuiteKeys::escapeKeyCode);
inline constexpr std::uint16_t deleteKey = 51;

// The keys whose automatic repeats count; every other key's repeats are ignored.
inline constexpr std::array<std::uint16_t, 4> repeating{tab, right, left, deleteKey};

// One key press.
struct Pressed {
    std::uint16_t keyCode = 0;
    std::string letters;  // what the press types, lower-cased by the caller
    bool command = false;
    bool shift = false;
    bool control = false;
    bool isRepeat = false;
};

// The command of a press. `atButtons`: the keyboard is on the action buttons; `atKinds`: on the
// kinds bar; `kindsShown`: the kinds bar is shown; `state`: the front window's, none without one;
// `shading`: rolling windows up is available.
WheelKey key(const Pressed& pressed, bool atButtons, bool atKinds = false, bool kindsShown = false,
             const std::optional<WindowState>& state = std::nullopt, bool shading = false);

}  // namespace WheelKeys

}  // namespace ulv
