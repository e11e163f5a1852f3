// Of several bindings the last is the accelerator; a single key is upper-cased only when it is one
// letter, since named keys ("F5", "Delete") keep their names.
#include "ZentrelCore/Menus/MenuKey.h"

#include <cctype>
#include <vector>

namespace ulv::zentrel::MenuKey {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int bitOf(std::string_view modifier) {
    const std::string m = lower(modifier);
    if (m == "ctrl" || m == "control" || m == "primary") return -1;  // Ctrl: the command key here
    if (m == "shift") return shift;
    if (m == "alt" || m == "meta" || m == "mod1") return option;
    return 0;
}

}  // namespace

std::optional<Equivalent> fromBinding(std::string_view binding) {
    if (const auto semicolon = binding.rfind(';'); semicolon != std::string_view::npos) binding = binding.substr(semicolon + 1);
    if (const auto colon = binding.rfind(':'); colon != std::string_view::npos && binding.find('<') == std::string_view::npos)
        binding = binding.substr(colon + 1);
    bool ctrl = false;
    int modifiers = 0;
    std::string_view key;
    if (binding.find('<') != std::string_view::npos) {
        // "<Control><Shift>n"
        while (!binding.empty() && binding.front() == '<') {
            const auto close = binding.find('>');
            if (close == std::string_view::npos) return std::nullopt;
            const int bit = bitOf(binding.substr(1, close - 1));
            if (bit < 0) ctrl = true;
            else modifiers |= bit;
            binding.remove_prefix(close + 1);
        }
        key = binding;
    } else {
        // "Ctrl+Shift+N"; a lone "+" is the key itself.
        while (true) {
            const auto plus = binding.find('+');
            if (plus == std::string_view::npos || plus + 1 == binding.size() || plus == 0) break;
            const int bit = bitOf(binding.substr(0, plus));
            if (bit < 0) ctrl = true;
            else modifiers |= bit;
            binding.remove_prefix(plus + 1);
        }
        key = binding;
    }
    if (key.empty()) return std::nullopt;
    std::string text(key);
    if (text.size() == 1) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!ctrl) modifiers |= noCommand;
    return Equivalent{text, modifiers};
}

}  // namespace ulv::zentrel::MenuKey
