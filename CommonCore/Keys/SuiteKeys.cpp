// Modifier names, key labels and the display of a key combination.
#include "CommonCore/Keys/SuiteKeys.h"

#include "CommonCore/Text/HashMix.h"
#include "CommonCore/Text/UpperCase.h"

#include <utf8proc.h>

#include <unordered_map>
#include <utility>

namespace ulv::SuiteKeys {

namespace {

// Keys whose label is not the character they type.
const std::unordered_map<std::int64_t, std::string_view>& keyLabels() {
    static const std::unordered_map<std::int64_t, std::string_view> table{
        {49, "Space"},  {36, "Return"},  {48, "Tab"},       {51, "Delete"},    {53, "Esc"},
        {76, "Enter"},  {123, "\u2190"}, {124, "\u2192"},   {125, "\u2193"},   {126, "\u2191"},
        {122, "F1"},    {120, "F2"},     {99, "F3"},        {118, "F4"},       {96, "F5"},
        {97, "F6"},     {98, "F7"},      {100, "F8"},       {101, "F9"},       {109, "F10"},
        {103, "F11"},   {111, "F12"},    {105, "F13"},      {107, "F14"},      {113, "F15"},
        {106, "F16"},   {64, "F17"},     {79, "F18"},       {80, "F19"},       {90, "F20"},
        {115, "Home"},  {119, "End"},    {116, "Page Up"},  {121, "Page Down"},
        {117, "Forward Delete"},         {114, "Help"},
    };
    return table;
}

// Blanks and control characters, and the private-use range in which the platform reports function
// and navigation keys, make no label a user could read.
bool readable(std::string_view text) {
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t scalar = 0;
        auto n = utf8proc_iterate(p, left, &scalar);
        if (n <= 0) return false;
        if (scalar < 0x21 || (scalar >= 0xF700 && scalar <= 0xF8FF)) return false;
        p += n;
        left -= n;
    }
    return true;
}

std::string keyNumbered(std::int64_t keyCode) { return "Key " + std::to_string(keyCode); }

}  // namespace

std::string shown(std::int64_t modifierSet, std::optional<std::string_view> key) {
    std::string out = names(modifierSet, "+");
    if (key && !key->empty()) {
        if (!out.empty()) out += '+';
        out += *key;
    }
    return out;
}

std::string names(std::int64_t modifierSet, std::string_view separator) {
    std::string out;
    for (const auto& row : modifierTable) {
        if (!(modifierSet & row.bit)) continue;
        if (!out.empty()) out += separator;
        out += row.name;
    }
    return out;
}

std::string label(std::int64_t keyCode, std::optional<std::string_view> typed) {
    const auto& table = keyLabels();
    if (auto it = table.find(keyCode); it != table.end()) return std::string(it->second);
    if (auto upper = upperCased(typed.value_or(std::string_view{}))) {
        if (!upper->empty() && readable(*upper)) return *upper;
    }
    return keyNumbered(keyCode);
}

Keys::Keys(std::int64_t modifiers, std::optional<std::int64_t> keyCode, std::optional<std::string> label)
    : modifiers(static_cast<int>(modifiers & SuiteKeys::modifiers)),
      keyCode(keyCode),
      label(std::move(label)) {}

std::string Keys::display() const {
    if (!keyCode) return shown(modifiers);
    return shown(modifiers, label ? *label : keyNumbered(*keyCode));
}

std::string_view rawValue(Kind kind) {
    switch (kind) {
        case Kind::held: return "held";
        case Kind::click: return "click";
        case Kind::shortcut: return "shortcut";
    }
    return {};
}

std::optional<Kind> kindFromRaw(std::string_view raw) {
    for (auto kind : allKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

}  // namespace ulv::SuiteKeys

std::size_t std::hash<ulv::SuiteKeys::Keys>::operator()(const ulv::SuiteKeys::Keys& keys) const noexcept {
    std::size_t seed = 0;
    ulv::hashMix(seed, keys.modifiers);
    ulv::hashMix(seed, keys.keyCode);
    ulv::hashMix(seed, keys.label);
    return seed;
}
