// Shortcut entries: their dictionary form, written and read back, and the reader of a status record.
#include "CommonCore/Keys/SuiteKeysEntry.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Text/HashMix.h"

#include <utility>

namespace ulv::SuiteKeys {

namespace {

const std::string* nonEmptyText(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    if (it == d.end()) return nullptr;
    const auto* text = it->second.asText();
    return text && !text->empty() ? text : nullptr;
}

const Plist* value(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

bool booleanOr(const Plist::Dictionary& d, std::string_view key, bool fallback) {
    const auto* v = value(d, key);
    const auto* b = v ? v->asBoolean() : nullptr;
    return b ? *b : fallback;
}

}  // namespace

Entry::Entry(std::string app, std::string id, Kind kind, std::int64_t modifiers,
             std::optional<std::int64_t> keyCode, std::optional<std::string> label, std::string what,
             bool changeable, bool on, std::optional<std::string> appWarning)
    : app(std::move(app)),
      id(std::move(id)),
      kind(kind),
      modifiers(static_cast<int>(modifiers & SuiteKeys::modifiers)),
      keyCode(keyCode),
      label(std::move(label)),
      what(std::move(what)),
      changeable(changeable),
      on(on),
      appWarning(std::move(appWarning)) {}

Keys Entry::keys() const { return Keys(modifiers, keyCode, label); }

void Entry::setKeys(const Keys& keys) {
    modifiers = keys.modifiers & SuiteKeys::modifiers;
    keyCode = keys.keyCode;
    label = keys.label;
}

std::string Entry::display() const { return keys().display(); }

Plist::Dictionary Entry::plist() const {
    Plist::Dictionary d{
        {std::string(Field::id), Plist(id)},
        {std::string(Field::kind), Plist(rawValue(kind))},
        {std::string(Field::modifiers), Plist(modifiers & SuiteKeys::modifiers)},
        {std::string(Field::what), Plist(what)},
        {std::string(Field::changeable), Plist(changeable)},
        {std::string(Field::on), Plist(on)},
    };
    if (keyCode) d.emplace(Field::keyCode, Plist(PlistInteger(*keyCode)));
    if (label) d.emplace(Field::label, Plist(*label));
    if (appWarning) d.emplace(Field::appWarning, Plist(*appWarning));
    if (either) d.emplace(Field::either, Plist(true));
    return d;
}

std::optional<Entry> Entry::fromPlist(const Plist::Dictionary& plist, std::string_view app) {
    const auto* id = nonEmptyText(plist, Field::id);
    if (!id) return std::nullopt;

    const auto* kindValue = value(plist, Field::kind);
    const auto* kindText = kindValue ? kindValue->asText() : nullptr;
    auto kind = kindText ? kindFromRaw(*kindText) : std::nullopt;
    if (!kind) return std::nullopt;

    const auto* modifiersValue = value(plist, Field::modifiers);
    const auto* modifiers = modifiersValue ? modifiersValue->asInteger() : nullptr;
    if (!modifiers) return std::nullopt;

    std::optional<std::int64_t> keyCode;
    std::optional<std::string> label;
    if (*kind == Kind::shortcut) {
        const auto* keyCodeValue = value(plist, Field::keyCode);
        const auto* keyCodeInteger = keyCodeValue ? keyCodeValue->asInteger() : nullptr;
        keyCode = keyCodeInteger ? keyCodeInteger->asSigned() : std::nullopt;
        if (!keyCode) return std::nullopt;
        if (const auto* text = nonEmptyText(plist, Field::label)) label = *text;
    }

    const auto* whatValue = value(plist, Field::what);
    const auto* what = whatValue ? whatValue->asText() : nullptr;
    std::optional<std::string> appWarning;
    if (const auto* text = nonEmptyText(plist, Field::appWarning)) appWarning = *text;

    // The two's-complement low bits, as for any integer: a modifier set only ever keeps four bits.
    Entry entry(std::string(app), *id, *kind, static_cast<std::int64_t>(modifiers->rawBits() & 15U), keyCode,
                std::move(label), what ? *what : std::string(), booleanOr(plist, Field::changeable, true),
                booleanOr(plist, Field::on, true), std::move(appWarning));
    entry.either = booleanOr(plist, Field::either, false);
    return entry;
}

std::optional<std::vector<Entry>> said(std::string_view app, const Plist::Dictionary& values) {
    if (const auto* keys = value(values, ControlProtocol::Key::keys); keys && keys->isArray()) {
        std::vector<Entry> entries;
        for (const auto& element : *keys->asArray()) {
            const auto* d = element.asDictionary();
            if (!d) continue;
            if (auto entry = Entry::fromPlist(*d, app)) entries.push_back(std::move(*entry));
        }
        return entries;
    }
    if (const auto* protocol = value(values, ControlProtocol::Key::protocolVersion); protocol && protocol->isInteger())
        return std::vector<Entry>{};
    return std::nullopt;
}

}  // namespace ulv::SuiteKeys

std::size_t std::hash<ulv::SuiteKeys::Entry>::operator()(const ulv::SuiteKeys::Entry& entry) const noexcept {
    std::size_t seed = 0;
    ulv::hashMix(seed, entry.app);
    ulv::hashMix(seed, entry.id);
    ulv::hashMix(seed, entry.kind);
    ulv::hashMix(seed, entry.modifiers);
    ulv::hashMix(seed, entry.keyCode);
    ulv::hashMix(seed, entry.label);
    ulv::hashMix(seed, entry.what);
    ulv::hashMix(seed, entry.changeable);
    ulv::hashMix(seed, entry.on);
    ulv::hashMix(seed, entry.appWarning);
    ulv::hashMix(seed, entry.either);
    return seed;
}
