// The set-keys rules: what a request must carry, and how the changed entry is made from the found one.
#include "CommonCore/Keys/SuiteKeysSet.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Text/Graphemes.h"

#include <algorithm>

namespace ulv::SuiteKeys {

namespace {

// The first `most` characters as the user sees them; the whole text when it holds fewer.
std::string firstCharacters(std::string_view text, std::size_t most) {
    return std::string(text.substr(0, Graphemes::prefixBytes(text, most).value_or(text.size())));
}

const Plist* entry(const Plist::Dictionary& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<std::string> set(const Plist::Dictionary& from, const std::vector<Entry>& keys,
                               const std::function<std::optional<std::string>(const Entry&)>& set) {
    namespace Field = ControlProtocol::SetKeys;
    const auto* id = entry(from, Field::id);
    const auto* modifiers = entry(from, Field::modifiers);
    if (!id || !id->isText() || !modifiers || !modifiers->isInteger()) return "Couldn't read the request.";

    auto found = std::find_if(keys.begin(), keys.end(), [&](const Entry& e) { return e.id == *id->asText(); });
    if (found == keys.end()) return "This app has no shortcut named " + *id->asText() + ".";
    if (!found->changeable) return "These keys combine two other sets. To change the combination, edit either set.";

    std::optional<std::int64_t> keyCode;
    if (const auto* code = entry(from, Field::keyCode); code && code->isInteger()) keyCode = code->asInteger()->asSigned();

    const bool takesKey = found->either ? keyCode.has_value() : found->kind == Kind::shortcut;
    if (takesKey && !keyCode) return "Couldn't set the shortcut. The request is missing a key.";

    Entry changed = *found;
    changed.modifiers = static_cast<int>(modifiers->asInteger()->rawBits() & 15);
    if (found->either) {
        if (keyCode)
            changed.kind = Kind::shortcut;
        else if (found->kind == Kind::shortcut)
            changed.kind = Kind::held;
    }
    if (takesKey) {
        changed.keyCode = keyCode;
        const auto* label = entry(from, Field::label);
        changed.label = label && label->isText()
                            ? std::optional(firstCharacters(*label->asText(), longestLabel))
                            : std::nullopt;
    } else {
        changed.keyCode.reset();
        changed.label.reset();
    }
    return set(changed);
}

}  // namespace ulv::SuiteKeys
