// Key events read through the keyboard map: the key's unshifted symbol names it, whatever
// modifiers were held when it was pressed.
#include "CommonKit/Desktop/KeyLabel.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonKit/Desktop/KeyCodeTable.h"
#include "Platform/Input/Keyboard.h"

#include <QKeyEvent>

#include <optional>

namespace ulv::KeyLabel {

namespace {

constexpr std::int64_t unknownKeys = 65536;

}  // namespace

std::int64_t keyCode(const QKeyEvent& event) {
    // The toolkit on X11 reports the X keycode as the native scan code.
    return keyCode(static_cast<std::uint8_t>(event.nativeScanCode()));
}

std::int64_t keyCode(std::uint8_t keycode) {
    if (const Input::Keyboard* keyboard = Input::Keyboard::shared()) {
        for (int level = 0; level < 2; ++level) {
            auto sym = keyboard->keysym(keycode, level);
            if (!sym) continue;
            if (auto code = KeyCodeTable::keyCode(*sym)) return *code;
        }
    }
    return unknownKeys + keycode;
}

std::string of(const QKeyEvent& event) {
    std::optional<std::string> typed;
    if (const Input::Keyboard* keyboard = Input::Keyboard::shared()) {
        std::string text = keyboard->typed(static_cast<std::uint8_t>(event.nativeScanCode()));
        if (!text.empty()) typed = std::move(text);
    }
    return SuiteKeys::label(keyCode(event), typed);
}

}  // namespace ulv::KeyLabel
